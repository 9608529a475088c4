#include "analysis/spectrogram_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/fft.h"
#include "analysis/reference_spectrogram.h"
#include "support/case_names.h"

namespace spectrum {
namespace {

constexpr std::int32_t kRate = 8000;

// About 1.7 s of material that stresses different parts of the arithmetic: full-range noise,
// a rising chirp, full-scale squares (whose sums reach the largest magnitudes), silence (exact
// zeros everywhere), +-1 alternation (everything in one bin, the rest exactly 0), and a length
// that leaves a partial last frame for every N.
std::vector<std::int16_t> variedSignal() {
  std::vector<std::int16_t> s;
  std::mt19937 generator(7);
  std::uniform_int_distribution<std::int32_t> noise(-32768, 32767);
  for (std::int32_t i = 0; i < 3000; ++i) s.push_back(static_cast<std::int16_t>(noise(generator)));
  for (std::int32_t i = 0; i < 3000; ++i) {
    const double t = static_cast<double>(i) / kRate;
    s.push_back(static_cast<std::int16_t>(std::lround(12000.0 * std::sin(2.0 * 3.141592653589793 * (100.0 + 1500.0 * t) * t))));
  }
  for (std::int32_t i = 0; i < 2500; ++i) s.push_back(static_cast<std::int16_t>((i / 37) % 2 == 0 ? 32767 : -32768));
  s.insert(s.end(), 2100, 0);
  for (std::int32_t i = 0; i < 2000; ++i) s.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 1 : -1));
  for (std::int32_t i = 0; i < 1237; ++i) s.push_back(static_cast<std::int16_t>(noise(generator) / 64));
  return s;
}

const std::vector<std::int16_t>& signalSamples() {
  static const std::vector<std::int16_t> samples = variedSignal();
  return samples;
}

SignalSpan signal() { return {signalSamples().data(), static_cast<std::int64_t>(signalSamples().size())}; }

GreyImage blankImage(const AnalysisSettings& settings) {
  return GreyImage(static_cast<std::int32_t>(spectrogramWidth(signal().count, settings)), settings.rows());
}

std::vector<InstructionSet> runnableSets() {
  std::vector<InstructionSet> sets;
  for (const InstructionSet set : {InstructionSet::kSse2, InstructionSet::kAvx2, InstructionSet::kAvx512})
    if (instructionSetAvailable(set)) sets.push_back(set);
  return sets;
}

struct SizeAndShift {
  std::int32_t n;
  std::int32_t d;
};

// Every N with every shift divisor.
std::vector<SizeAndShift> sizesAndShifts() {
  std::vector<SizeAndShift> cases;
  for (std::int32_t n = 64; n <= 4096; n *= 2)
    for (std::int32_t d = 1; d <= 64; d *= 2) cases.push_back({n, d});
  return cases;
}

std::string caseName(const SizeAndShift& c) {
  // Appended piece by piece: GCC 12 warns falsely about a chain of + on strings.
  std::string name = "N";
  name += std::to_string(c.n);
  name += "_d";
  name += std::to_string(c.d);
  return name;
}

class LanesAgainstComplexFft : public testing::TestWithParam<SizeAndShift> {};

// Values, not only levels: an error that moves spectrum values but no grey level would still be
// a different transform.
TEST_P(LanesAgainstComplexFft, TransformValuesAreEqualForEveryInstructionSet) {
  const auto [n, d] = GetParam();
  const LaneFrames frames = laneFramesOf(signal(), {n, d});
  const std::int64_t hop = n / d;
  const std::int64_t frameCount = (signal().count + hop - 1) / hop;
  const std::int64_t bins = n / 2 + 1;
  // Spread batches of 11 frames over the signal (an odd count leaves lanes empty), ending with
  // the zero-padded frames at the end.
  std::vector<std::int64_t> batchStarts;
  for (std::int64_t f = 0; f + 11 < frameCount; f += std::max<std::int64_t>(11, frameCount / 9)) batchStarts.push_back(f);
  batchStarts.push_back(std::max<std::int64_t>(frameCount - 11, 0));

  std::vector<double> scratch(static_cast<std::size_t>(laneScratchDoubles(n)));
  std::vector<double> out(static_cast<std::size_t>(11 * bins * 2));
  TReal1DArray reference(2 * static_cast<std::size_t>(n));
  for (const InstructionSet set : runnableSets()) {
    for (const std::int64_t first : batchStarts) {
      const std::int32_t count = static_cast<std::int32_t>(std::min<std::int64_t>(11, frameCount - first));
      laneTransform(set, frames, first, count, out.data(), scratch.data());
      for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t start = (first + i) * hop;
        for (std::int64_t j = 0; j < n; ++j) {
          reference[2 * j] = start + j < signal().count ? signalSamples()[start + j] : 0.0;
          reference[2 * j + 1] = 0.0;
        }
        complexFFT(reference, n, true);
        std::int64_t unequal = 0;
        for (std::int64_t k = 0; k < 2 * bins; ++k)
          if (out[(i * bins) * 2 + k] != reference[k]) ++unequal;
        ASSERT_EQ(unequal, 0) << instructionSetName(set) << " frame " << first + i;
      }
    }
  }
}

TEST_P(LanesAgainstComplexFft, ImageIsEqualForEveryInstructionSetAndThreadCount) {
  const auto [n, d] = GetParam();
  const AnalysisSettings settings{n, d};
  GreyImage expected = blankImage(settings);
  const std::int32_t expectedFrames = paintSpectrogramFrames(signal(), settings, expected);
  for (const InstructionSet set : runnableSets()) {
    for (const std::int32_t threads : {1, 2, 3}) {
      GreyImage image = blankImage(settings);
      EXPECT_EQ(paintSpectrogramLanes(signal(), settings, image, threads, set), expectedFrames);
      EXPECT_TRUE(image == expected) << instructionSetName(set) << ", " << threads << " threads";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SizesAndShifts, LanesAgainstComplexFft, testing::ValuesIn(sizesAndShifts()),
                         testing_support::caseNamesBy(caseName));

// Frames 70 .. 74 painted into an image whose column 0 is frame 60 (as a tile is): they land in
// columns 10 .. 14 with the whole image's levels, and no other column is touched.
TEST(LanePaint, PaintsFramesAtTheirColumnAndLeavesTheOthersAlone) {
  const AnalysisSettings settings{256, 4};
  GreyImage whole = blankImage(settings);
  paintSpectrogramFrames(signal(), settings, whole);
  GreyImage tile(20, 128);
  std::vector<double> scratch(static_cast<std::size_t>(laneScratchDoubles(256)));
  std::vector<std::uint8_t> levels(128 * kLanePaintColumns);
  lanePaint(bestInstructionSet(), laneFramesOf(signal(), settings), 70, 75, tile.row(0), tile.width(), 60, 128,
            scratch.data(), levels.data());
  for (std::int32_t y = 0; y < 128; ++y)
    for (std::int32_t x = 0; x < tile.width(); ++x) {
      const std::uint8_t expected = x >= 10 && x < 15 ? whole.pixel(60 + x, y) : GreyImage::kWhite;
      ASSERT_EQ(tile.pixel(x, y), expected) << x << ", " << y;
    }
}

}  // namespace
}  // namespace spectrum
