#include "long_signal.h"

#include <cmath>
#include <cstddef>

namespace spectrum::bench {

void LongSignalGenerator::fill(std::int16_t* out, std::int64_t count) {
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t i = next_ + k;
    state_ = state_ * 1664525u + 1013904223u;
    const double noise = static_cast<double>(static_cast<std::int32_t>(state_) >> 20);
    phase_ += 0.02 + 0.5 * static_cast<double>(i % 4'800'000) / 4'800'000.0;
    const double tone = (i / 24'000) % 4 == 0 ? 6000.0 * std::sin(phase_) : 0.0;
    out[k] = static_cast<std::int16_t>(noise + tone);
  }
  next_ += count;
}

std::vector<std::int16_t> longSignal(std::int64_t count) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  LongSignalGenerator().fill(samples.data(), count);
  return samples;
}

}  // namespace spectrum::bench
