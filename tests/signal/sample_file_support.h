#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "load_test_support.h"
#include "signal/block_reader.h"
#include "signal/sample_source.h"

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

// What source.read gives for [first, first + n), the output first filled with a value no read
// leaves there.
inline std::vector<std::int16_t> readOf(const SampleSource& source, std::int64_t first, std::int64_t n) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(n), std::int16_t{0x7E7E});
  source.read(first, n, out.data());
  return out;
}

// Where reads from several threads at once start (first in [firstLow, firstHigh]) and how long
// they are (1 .. longest, and not past end).
struct RandomRanges {
  std::int64_t firstLow = 0;
  std::int64_t firstHigh = 0;
  std::int64_t longest = 1;
  std::int64_t end = std::numeric_limits<std::int64_t>::max();
};

using RangeRead = std::function<std::vector<std::int16_t>(std::int64_t first, std::int64_t n)>;

// Reads through a block reader, and the same ranges of the samples expected of it.
inline RangeRead readsOf(const BlockReader& reader) {
  return [&reader](std::int64_t first, std::int64_t n) {
    std::vector<std::int16_t> block(static_cast<std::size_t>(n));
    reader.readBlock(first, n, block.data());
    return block;
  };
}
inline RangeRead rangesOf(const std::vector<std::int16_t>& samples) {
  return [&samples](std::int64_t first, std::int64_t n) {
    return std::vector<std::int16_t>(samples.begin() + first, samples.begin() + first + n);
  };
}

// Runs readsEach reads of random ranges on each of threads threads at once, comparing each with
// what expected gives for the range; the reads that differed, per thread.
inline std::vector<int> mismatchesOfParallelReads(int threads, int readsEach, const RandomRanges& ranges,
                                                  const RangeRead& read, const RangeRead& expected) {
  std::vector<int> mismatches(static_cast<std::size_t>(threads), 0);
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&, t] {
      std::mt19937 random(static_cast<std::uint32_t>(100 + t));
      std::uniform_int_distribution<std::int64_t> start(ranges.firstLow, ranges.firstHigh);
      for (int i = 0; i < readsEach; ++i) {
        const std::int64_t first = start(random);
        const std::int64_t room = ranges.end - std::max<std::int64_t>(first, 0);
        const std::int64_t longest = std::max<std::int64_t>(1, std::min(ranges.longest, room));
        const std::int64_t n = std::uniform_int_distribution<std::int64_t>(1, longest)(random);
        if (read(first, n) != expected(first, n)) ++mismatches[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : running) thread.join();
  return mismatches;
}

}  // namespace spectrum::testing_support
