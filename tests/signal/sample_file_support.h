#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "load_test_support.h"

namespace spectrum::testing_support {

// Samples spread over the whole 16-bit range, the same for the same seed.
inline std::vector<std::int16_t> randomSamples(std::int64_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(-32768, 32767);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(value(random));
  return samples;
}

// The bytes of a file holding samples little-endian after offset bytes of a header.
inline std::vector<std::uint8_t> sampleFileBytes(const std::vector<std::int16_t>& samples, std::int64_t offset) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(offset), 0x55);
  for (const std::int16_t sample : samples) {
    const auto bits = static_cast<std::uint16_t>(sample);
    bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  return bytes;
}

inline std::string writeSampleFile(const TempDir& dir, const std::string& name,
                                   const std::vector<std::int16_t>& samples, std::int64_t offset) {
  return dir.write(name, sampleFileBytes(samples, offset));
}

}  // namespace spectrum::testing_support
