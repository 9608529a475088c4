/*
 * Generates a speech-like test signal: syllables separated by gaps of faint noise. Each syllable
 * is either voiced, a harmonic tone whose pitch glides between two random values, or unvoiced
 * noise, and it is shaped by a half-sine envelope. The seed fixes every random draw.
 */
#include "speech_signal.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace spectrum::bench {

std::vector<std::int16_t> speechLikeSignal(std::int32_t sampleRate, double seconds, std::uint32_t seed) {
  const double pi = 3.14159265358979323846;
  const auto count = static_cast<std::size_t>(seconds * sampleRate);
  std::vector<std::int16_t> samples(count);
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::normal_distribution<double> noise(0.0, 1.0);

  std::size_t i = 0;
  while (i < count) {
    // One syllable, then a gap.
    const auto syllable = static_cast<std::size_t>((0.08 + 0.25 * uniform(generator)) * sampleRate);
    const auto gap = static_cast<std::size_t>((0.02 + 0.15 * uniform(generator)) * sampleRate);
    const bool voiced = uniform(generator) < 0.8;
    const double f0Start = 90.0 + 170.0 * uniform(generator);
    const double f0End = 90.0 + 170.0 * uniform(generator);
    const double loudness = 2000.0 + 6000.0 * uniform(generator);
    double phase = 0.0;
    // Both loops also check i < count, so the last syllable or gap is cut off at the signal's end.
    for (std::size_t j = 0; j < syllable && i < count; ++j, ++i) {
      const double t = static_cast<double>(j) / static_cast<double>(syllable);
      const double envelope = std::sin(pi * t);
      double value = 0.0;
      if (voiced) {
        const double f0 = f0Start + (f0End - f0Start) * t;
        // Phase is accumulated step by step rather than computed as f0 times time, so the pitch
        // glide has no jumps.
        phase += 2.0 * pi * f0 / sampleRate;
        // Harmonics fall off as 1/harmonic and stop below 4000 Hz; at f0 = 100 Hz that is 39 of
        // them.
        for (int harmonic = 1; harmonic * f0 < 4000.0; ++harmonic) value += std::sin(harmonic * phase) / harmonic;
      } else {
        value = 0.8 * noise(generator);
      }
      value = loudness * envelope * value + 30.0 * noise(generator);
      // The clamp is needed because loudness up to 8000 times the harmonic sum can go past the
      // 16-bit range.
      samples[i] = static_cast<std::int16_t>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
    }
    for (std::size_t j = 0; j < gap && i < count; ++j, ++i)
      samples[i] = static_cast<std::int16_t>(std::nearbyint(30.0 * noise(generator)));
  }
  return samples;
}

}  // namespace spectrum::bench
