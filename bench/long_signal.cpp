/*
 * Makes a repeatable test signal and a WAV header. next_, state_ and phase_ carry over between
 * fill calls, so pieces of any size give the same samples as one call.
 */
#include "long_signal.h"

#include <cmath>
#include <cstddef>

namespace spectrum::bench {

void LongSignalGenerator::fill(std::int16_t* out, std::int64_t count) {
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t i = next_ + k;
    state_ = state_ * 1664525u + 1013904223u;
    // The top 12 bits of the generator state, signed: -2048 to 2047.
    const double noise = static_cast<double>(static_cast<std::int32_t>(state_) >> 20);
    // The step grows from 0.02 to 0.52 radians per sample over 4,800,000 samples, then starts
    // again.
    phase_ += 0.02 + 0.5 * static_cast<double>(i % 4'800'000) / 4'800'000.0;
    // The tone sounds in one of every four 24,000-sample blocks.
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

void writeWaveHeader(std::ostream& out, std::int64_t sampleCount, std::int32_t rate) {
  const auto le32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i)));
  };
  out.write("RIFF", 4);
  // 2^30 - 1 samples give 2^31 - 2 data bytes, still within 32 bits.
  le32(static_cast<std::uint32_t>(36 + 2 * sampleCount));
  out.write("WAVEfmt ", 8);
  le32(16);
  out.write("\x01\x00\x01\x00", 4);
  le32(static_cast<std::uint32_t>(rate));
  le32(static_cast<std::uint32_t>(2 * rate));
  out.write("\x02\x00\x10\x00" "data", 8);
  le32(static_cast<std::uint32_t>(2 * sampleCount));
}

}  // namespace spectrum::bench
