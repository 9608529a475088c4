#pragma once

#include <cstdint>
#include <vector>

namespace spectrum::bench {

// The longest signal a WAV file can hold: 2^30 - 1 samples, 6.2 h at 48 kHz.
inline constexpr std::int64_t kLongestSignal = (std::int64_t{1} << 30) - 1;

// Broadband noise under a slow chirp and bursts, cheap enough to make two thousand million of;
// the same samples every time.
std::vector<std::int16_t> longSignal(std::int64_t count = kLongestSignal);

}  // namespace spectrum::bench
