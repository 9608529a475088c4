#pragma once

// What the timing programs and benchmarks share: wall-clock arithmetic, peak memory, a noise
// signal, a user who answers every question with its default, and a wait for an overview's tiles.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "analysis/column_source.h"
#include "analysis/peak_columns.h"
#include "common/dialogs.h"

namespace spectrum::bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The process's peak resident memory so far.
inline double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Takes every default, shows nothing.
class QuietDialogs : public Dialogs {
 public:
  void showMessage(const std::string&) override {}
  void showError(const std::string&) override {}
  std::string inputBox(const std::string&, const std::string&, const std::string& defaultText) override {
    return defaultText;
  }
  std::optional<std::string> chooseFile() override { return std::nullopt; }
};

// Broadband noise, the same samples every time.
inline std::vector<std::int16_t> noise(std::int64_t count) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  std::uint32_t state = 99;
  for (std::int16_t& s : samples) {
    state = state * 1664525u + 1013904223u;
    s = static_cast<std::int16_t>(static_cast<std::int32_t>(state) >> 18);
  }
  return samples;
}

// Wakes the measuring thread whenever an overview tile arrives.
struct Arrivals {
  std::mutex mutex;
  std::condition_variable changed;
  void arrived() {
    { const std::lock_guard lock(mutex); }
    changed.notify_all();
  }
  template <class Done>
  void waitFor(Done done) {
    std::unique_lock lock(mutex);
    while (!done()) changed.wait_for(lock, std::chrono::milliseconds(1));
  }
};

// Whether pixels [0, end) of the overview have a column each, preview or exact.
inline bool covered(const PeakColumns& peaks, std::int64_t end) {
  std::vector<ColumnBlock> blocks;
  peaks.readColumns(0, end, blocks);
  std::int64_t columns = 0;
  for (const ColumnBlock& block : blocks) columns += block.columnCount;
  return columns == end;
}

}  // namespace spectrum::bench
