#include "long_signal.h"

#include <cmath>
#include <cstddef>

namespace spectrum::bench {

std::vector<std::int16_t> longSignal(std::int64_t count) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  std::uint32_t state = 12345;
  double phase = 0.0;
  for (std::int64_t i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    const double noise = static_cast<double>(static_cast<std::int32_t>(state) >> 20);
    phase += 0.02 + 0.5 * static_cast<double>(i % 4'800'000) / 4'800'000.0;
    const double tone = (i / 24'000) % 4 == 0 ? 6000.0 * std::sin(phase) : 0.0;
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(noise + tone);
  }
  return samples;
}

}  // namespace spectrum::bench
