#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "analysis/analysis_settings.h"
#include "common/worker_pool.h"

namespace spectrum {

// The frame (spectrogram column) of a run whose bin is loudest, and that bin's magnitude |X|.
struct LoudestFrame {
  std::int64_t column = 0;
  double magnitude = 0;
  bool operator==(const LoudestFrame&) const = default;
};

// Of columns [first, end), the first whose magnitude in bin is largest: the cell whose maximum an
// overview pixel draws (the level mapping increases with the magnitude). Nothing when the range is
// empty or stop was requested before the end.
std::optional<LoudestFrame> loudestFrame(const SignalSpan& signal, const AnalysisSettings& settings, std::int64_t first,
                                         std::int64_t end, std::int32_t bin, const std::stop_token& stop = {});

// The same search as background work of the process' worker pool, for a pointer over an overview
// pixel that covers thousands of frames: the newest search replaces the one before it, and done
// is told the answer on the pool's thread (never for a replaced or cancelled search). A search
// whose samples cannot be read tells nothing, and keeps the failure's message.
class LoudestFrameSearch {
 public:
  using Done = std::function<void(std::uint64_t ticket, const LoudestFrame& found)>;

  LoudestFrameSearch();
  ~LoudestFrameSearch();
  LoudestFrameSearch(const LoudestFrameSearch&) = delete;
  LoudestFrameSearch& operator=(const LoudestFrameSearch&) = delete;

  // The samples must stay unchanged until the search has ended or cancel has returned.
  void start(const SignalSpan& signal, const AnalysisSettings& settings, std::int64_t first, std::int64_t end,
             std::int32_t bin, std::uint64_t ticket, Done done);
  // Stops the search under way, if any, and waits until it no longer reads the samples; forgets a
  // failure (the next search may be of another signal).
  void cancel();
  // The message of the first failure to read the samples since the last cancel.
  std::optional<std::string> sourceFailure() const;

 private:
  struct Request {
    SignalSpan signal;
    AnalysisSettings settings;
    std::int64_t first = 0;
    std::int64_t end = 0;
    std::int32_t bin = 0;
    std::uint64_t ticket = 0;
    Done done;
  };
  void run(const Request& request, std::uint64_t serial, const std::stop_token& stop);

  mutable std::mutex mutex_;
  std::optional<std::string> sourceFailure_;
  std::uint64_t serial_ = 0;  // of the newest search; an older one tells nothing
  JobGroup jobs_;  // last: its jobs use everything above, and it waits for them when it goes
};

}  // namespace spectrum
