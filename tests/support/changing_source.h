#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "signal/sample_source.h"

namespace spectrum::testing_support {

// Samples kept in memory and handed out only by copying (no contiguous()), as a source over a file
// does, until the file under them changes: from then on every read throws FileChangedError naming
// fileName, as a file rewritten on disk would. Safe to read and to change from any thread.
class ChangingSource final : public SampleSource {
 public:
  ChangingSource(std::vector<std::int16_t> samples, std::string fileName);

  std::int64_t count() const override { return static_cast<std::int64_t>(samples_.size()); }
  void read(std::int64_t first, std::int64_t n, std::int16_t* out) const override;

  // The file changes now.
  void change() { readsLeft_ = 0; }
  // The file changes during the read after the next `reads` reads, which still succeed.
  void changeAfter(std::int64_t reads) { readsLeft_ = reads; }
  // Reads asked for so far, those that failed included.
  std::int64_t reads() const { return reads_; }

 private:
  std::vector<std::int16_t> samples_;
  std::string fileName_;
  mutable std::atomic<std::int64_t> readsLeft_{std::numeric_limits<std::int64_t>::max()};
  mutable std::atomic<std::int64_t> reads_{0};
};

}  // namespace spectrum::testing_support
