#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace spectrum::bench {

// The longest signal a WAV file can hold: 2^30 - 1 samples, 6.2 h at 48 kHz.
inline constexpr std::int64_t kLongestSignal = (std::int64_t{1} << 30) - 1;

// A week at 8 kHz: 4 838 400 000 samples, more than 32 bits count.
inline constexpr std::int64_t kWeekAt8kHz = std::int64_t{7} * 24 * 3600 * 8000;

// Broadband noise under a slow chirp and bursts, cheap enough to make thousands of millions of;
// the same samples every time, in one piece or in pieces of any size.
class LongSignalGenerator {
 public:
  void fill(std::int16_t* out, std::int64_t count);

 private:
  std::int64_t next_ = 0;
  std::uint32_t state_ = 12345;
  double phase_ = 0.0;
};

std::vector<std::int16_t> longSignal(std::int64_t count = kLongestSignal);

// The canonical 44-byte header of a mono 16-bit WAV file of sampleCount samples at rate Hz.
void writeWaveHeader(std::ostream& out, std::int64_t sampleCount, std::int32_t rate);

}  // namespace spectrum::bench
