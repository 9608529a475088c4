/*
 * Works each sample out from its index instead of storing it. read fills every requested slot
 * through sampleAt and writes 0 outside [0, count). Once a read's span reaches failFrom, read
 * throws before writing anything. samplesOf reads a stretch of any source into a vector through
 * read.
 */
#include "support/procedural_source.h"

namespace spectrum::testing_support {

std::int16_t ProceduralSource::sampleAt(std::int64_t index) {
  // Index 0 is a click too, since 0 % 9973 == 0.
  if (index % 9973 == 0) return 32000;
  // The finaliser of splitmix64: every bit of the index reaches every bit of the sample.
  auto z = static_cast<std::uint64_t>(index) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // z % 4001 lies in [0, 4000], so ordinary samples lie in [-2000, 2000], far below the click's
  // 32000.
  return static_cast<std::int16_t>(static_cast<std::int64_t>(z % 4001) - 2000);
}

void ProceduralSource::read(std::int64_t first, std::int64_t n, std::int16_t* out) const {
  // The check covers the whole span: with failFrom 100, read(90, 20) throws even though samples 90
  // to 99 exist, and out is left as it was.
  if (failFrom_ >= 0 && first + n > failFrom_) throw FileChangedError("week.wav");
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t index = first + i;
    out[i] = index >= 0 && index < count_ ? sampleAt(index) : 0;
  }
}

std::vector<std::int16_t> samplesOf(const SampleSource& source, std::int64_t first, std::int64_t n) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
  source.read(first, n, samples.data());
  return samples;
}

}  // namespace spectrum::testing_support
