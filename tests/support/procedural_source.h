#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/sample_source.h"

namespace spectrum::testing_support {

// A recording of any length that takes no memory: each sample is worked out from its index (a
// hash of it, as loud noise with a click every 9973 samples), so that every stretch differs from
// every other. Samples at and past failFrom (when given) cannot be read: such a read throws
// FileChangedError, as a source over a file that changed on disk does.
class ProceduralSource final : public SampleSource {
 public:
  explicit ProceduralSource(std::int64_t count, std::int64_t failFrom = -1) : count_(count), failFrom_(failFrom) {}

  std::int64_t count() const override { return count_; }
  void read(std::int64_t first, std::int64_t n, std::int16_t* out) const override;

  // The sample at index (in [0, count())).
  static std::int16_t sampleAt(std::int64_t index);

 private:
  std::int64_t count_;
  std::int64_t failFrom_;
};

// Samples [first, first + n) of a source, read into memory.
std::vector<std::int16_t> samplesOf(const SampleSource& source, std::int64_t first, std::int64_t n);

}  // namespace spectrum::testing_support
