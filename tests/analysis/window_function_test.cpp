#include "analysis/window_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/fft.h"
#include "analysis/frame_magnitudes.h"
#include "analysis/level_mapping.h"
#include "analysis/reference_spectrogram.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "support/case_names.h"

namespace spectrum {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The windows written out independently of the program's tables, from their published cosine-sum
// coefficients: w[n] = a0 - a1 c1 + a2 c2 - a3 c3 + a4 c4, c_k = cos(2 pi k n / N).
struct WindowCase {
  std::string name;
  WindowFunction window;
  std::array<long double, 5> a;
};

const std::vector<WindowCase>& windowCases() {
  static const std::vector<WindowCase> cases = {
      {"Rect", WindowFunction::kRect, {1.0L, 0, 0, 0, 0}},
      {"Hann", WindowFunction::kHann, {0.5L, 0.5L, 0, 0, 0}},
      {"Hamming", WindowFunction::kHamming, {0.54L, 0.46L, 0, 0, 0}},
      {"Blackman", WindowFunction::kBlackman, {0.42L, 0.5L, 0.08L, 0, 0}},
      {"BlackmanHarris", WindowFunction::kBlackmanHarris, {0.35875L, 0.48829L, 0.14128L, 0.01168L, 0}},
      {"FlatTop", WindowFunction::kFlatTop, {0.21557895L, 0.41663158L, 0.277263158L, 0.083578947L, 0.006947368L}},
  };
  return cases;
}

long double closedForm(const WindowCase& c, std::int64_t n, std::int64_t size) {
  long double w = 0;
  for (std::int64_t k = 0; k < 5; ++k) {
    const long double term = c.a[static_cast<std::size_t>(k)] * std::cos(2 * kPi * k * n / size);
    w += k % 2 == 0 ? term : -term;
  }
  return w;
}

// A weight is a handful of double roundings away from the exact value (a cosine, up to four
// products and sums of terms below 1): 4 units of 2^-52 cover them with room to spare.
constexpr long double kWeightTolerance = 4 * 2.220446049250313e-16L;

class WindowCoefficients : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowCoefficients, FollowTheClosedFormsForEveryFrameLength) {
  const WindowCase& c = GetParam();
  for (std::int32_t n = 64; n <= 4096; n *= 2) {
    const WindowTable& table = windowTable(c.window, n);
    ASSERT_EQ(table.weights.size(), static_cast<std::size_t>(n));
    long double sum = 0;
    for (std::int32_t p = 0; p < n; ++p) {
      const long double expected = closedForm(c, p, n);
      ASSERT_NEAR(table.weights[p], expected, kWeightTolerance) << "N " << n << " n " << p;
      sum += expected;
    }
    // The weights a frame gets keep the 1/N of the transform and divide by the window's sum instead.
    // Each of the N additions rounds by at most half a unit of the running sum.
    EXPECT_NEAR(table.sum, sum, n * sum * 1.2e-16L) << n;
    for (std::int32_t p = 0; p < n; p += 7) {
      ASSERT_NEAR(table.scaled[p], table.weights[p] * n / table.sum, 1e-15L * n) << "N " << n << " n " << p;
    }
  }
}

// Periodic (DFT-even) windows: the sum of the weights is a_0 N exactly in the closed forms, and the
// window's first weight is the sum of the signed coefficients (Hann starts at 0, Hamming at 0.08).
TEST_P(WindowCoefficients, ArePeriodic) {
  const WindowCase& c = GetParam();
  const WindowTable& table = windowTable(c.window, 512);
  EXPECT_NEAR(table.sum, c.a[0] * 512, 1e-12L);
  EXPECT_NEAR(table.weights[0], c.a[0] - c.a[1] + c.a[2] - c.a[3] + c.a[4], kWeightTolerance);
  for (std::int32_t p = 1; p < 256; ++p) ASSERT_NEAR(table.weights[p], table.weights[512 - p], kWeightTolerance) << p;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowCoefficients, testing::ValuesIn(windowCases()), testing_support::CaseName());

TEST(WindowCoefficients, RectangularWeightsAreExactlyOne) {
  for (std::int32_t n = 64; n <= 4096; n *= 2) {
    const WindowTable& table = windowTable(WindowFunction::kRect, n);
    EXPECT_EQ(table.sum, n);
    EXPECT_TRUE(std::all_of(table.scaled.begin(), table.scaled.end(), [](double w) { return w == 1.0; })) << n;
    EXPECT_EQ(frameWeights(WindowFunction::kRect, n), nullptr);  // the unweighted transform
  }
}

TEST(WindowNames, NameAndIndexLeadBackToTheWindow) {
  for (const WindowCase& c : windowCases()) {
    EXPECT_EQ(windowNamed(windowName(c.window)), c.window) << c.name;
    EXPECT_EQ(windowAtIndex(windowIndex(c.window)), c.window) << c.name;
  }
  EXPECT_EQ(windowNamed("rect"), WindowFunction::kRect);
  EXPECT_EQ(windowNamed("blackman-harris"), WindowFunction::kBlackmanHarris);
  EXPECT_EQ(windowNamed("flat-top"), WindowFunction::kFlatTop);
  EXPECT_FALSE(windowNamed("Hann"));
  EXPECT_FALSE(windowNamed(""));
  EXPECT_FALSE(windowAtIndex(6));
  EXPECT_FALSE(windowAtIndex(-1));
}

std::vector<std::int16_t> sineSamples(std::int32_t count, double amplitude, double binsPerFrame, std::int32_t n) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int32_t p = 0; p < count; ++p) {
    samples[p] = static_cast<std::int16_t>(std::nearbyint(amplitude * std::cos(2.0 * static_cast<double>(kPi) * binsPerFrame * p / n)));
  }
  return samples;
}

// The largest full-scale sine: 32767 at its peaks, centred on bin 131 of 1024 (an odd bin, so that
// the samples' roundings to integers fall on ever other phases and do not add up in the bin).
constexpr std::int32_t kSineN = 1024;
constexpr std::int32_t kSineBin = 131;

class WindowedFullScaleSine : public testing::TestWithParam<WindowCase> {};

// |X| = 32767 / 2 = 16383.5 up to the rounding of the samples to integers: at most half a unit
// each, which moves |X| by a few hundredths here (0.02 to 0.04, by window); 0.1 bounds that, while
// any error of scale (a window's sum, a factor 2) is off by hundreds or thousands.
TEST_P(WindowedFullScaleSine, ReadsFullScaleAndTheTopDecibelLevel) {
  const WindowCase& c = GetParam();
  const std::vector<std::int16_t> samples = sineSamples(4 * kSineN, 32767.0, kSineBin, kSineN);
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const AnalysisSettings settings{kSineN, 2, c.window};
  FrameMagnitudes frames(kSineN);
  std::vector<double> magnitudes;
  frames.compute(signal, settings, 3, magnitudes);
  EXPECT_NEAR(magnitudes[kSineBin], kFullScaleMagnitude, 0.1);
  const LevelMapping decibels{LevelScale::kDecibel, 1, -100};
  EXPECT_EQ(mappedLevel(decibels, magnitudes[kSineBin]), 255);

  // The picture shows the same: 255 at the sine's row in decibels and in the linear levels.
  TiledSpectrogram tiles(std::size_t{16} << 20, 1);
  tiles.setAnalysis(signal, 1, settings);
  tiles.setLevelMapping(decibels);
  tiles.computeNow(0, 4);
  std::vector<ColumnBlock> blocks;
  tiles.readColumns(3, 4, blocks);
  ASSERT_EQ(blocks.size(), 1u);
  const std::int32_t row = kSineN / 2 - kSineBin;
  EXPECT_EQ(blocks[0].pixels[row * blocks[0].stride], 255);
  GreyImage image(static_cast<std::int32_t>(spectrogramWidth(signal.count, settings)), settings.rows());
  paintSpectrogramFrames(signal, settings, image);
  EXPECT_EQ(image.pixel(3, row), 255);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowedFullScaleSine, testing::ValuesIn(windowCases()), testing_support::CaseName());

// A full-scale sine halfway between bins 131 and 132. Three bins from either of them (bin 129, three
// below bin 132, and bin 134, three above bin 131: 2.5 bins from the tone) and further out, the
// rectangular window leaks about -18 dB; Hann's leakage falls below -31 dB (-32.3 dB at 2.5 bins
// from the tone): the reason windows exist.
struct LeakageCase {
  std::string name;
  WindowFunction window;
  double highestDb;  // no bin three or more bins away leaks more
  double lowestDb;   // at three bins away it leaks at least this much
};

class HalfBinLeakage : public testing::TestWithParam<LeakageCase> {};

TEST_P(HalfBinLeakage, ThreeBinsAway) {
  const LeakageCase& c = GetParam();
  const std::vector<std::int16_t> samples = sineSamples(kSineN, 32767.0, kSineBin + 0.5, kSineN);
  FrameMagnitudes frames(kSineN);
  std::vector<double> magnitudes;
  frames.compute({samples.data(), kSineN}, {kSineN, 1, c.window}, 0, magnitudes);
  const auto decibels = [&](std::int32_t bin) { return 20.0 * std::log10(magnitudes[bin] / kFullScaleMagnitude); };
  EXPECT_GE(decibels(kSineBin - 2), c.lowestDb);
  EXPECT_GE(decibels(kSineBin + 3), c.lowestDb);
  // Up to a quarter of the bins away: past that, the sine's mirror image on the negative side nears.
  for (std::int32_t bin = kSineBin - 64; bin <= kSineBin + 64; ++bin) {
    if (bin > kSineBin - 2 && bin < kSineBin + 3) continue;
    EXPECT_LE(decibels(bin), c.highestDb) << "bin " << bin;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, HalfBinLeakage,
                         testing::Values(LeakageCase{"Hann", WindowFunction::kHann, -31.0, -34.0},
                                         LeakageCase{"Rect", WindowFunction::kRect, -17.0, -20.0}),
                         testing_support::CaseName());

// Every path of the program that transforms a frame (the reference loop, the lane kernels of each
// instruction set, whole images over threads, the frame magnitudes) weights it with the same
// doubles, so windowed values and levels agree to the bit as the rectangular ones do.
struct WindowedPath {
  std::string name;
  AnalysisSettings settings;
};

std::vector<std::int16_t> noisySweep() {
  std::mt19937 generator(23);
  std::uniform_int_distribution<std::int32_t> noise(-32768, 32767);
  std::vector<std::int16_t> s;
  for (std::int32_t i = 0; i < 4000; ++i) s.push_back(static_cast<std::int16_t>(noise(generator)));
  for (std::int32_t i = 0; i < 6000; ++i) {
    const double t = i / 8000.0;
    s.push_back(static_cast<std::int16_t>(std::lround(30000.0 * std::sin(2.0 * 3.141592653589793 * (50.0 + 2000.0 * t) * t))));
  }
  for (std::int32_t i = 0; i < 1111; ++i) s.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 32767 : -32768));
  return s;
}

class WindowedPaths : public testing::TestWithParam<WindowedPath> {};

std::vector<InstructionSet> runnableSets() {
  std::vector<InstructionSet> sets;
  for (const InstructionSet set : {InstructionSet::kSse2, InstructionSet::kAvx2, InstructionSet::kAvx512})
    if (instructionSetAvailable(set)) sets.push_back(set);
  return sets;
}

TEST_P(WindowedPaths, LanesEqualTheWeightedReferenceTransform) {
  const AnalysisSettings settings = GetParam().settings;
  const std::vector<std::int16_t> samples = noisySweep();
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const std::int32_t n = settings.fftSize;
  const std::int64_t bins = n / 2 + 1;
  const std::int64_t frameCount = spectrogramFrameCount(signal.count, settings);
  const WindowTable& table = windowTable(settings.window, n);
  std::vector<double> scratch(static_cast<std::size_t>(laneScratchDoubles(n)));
  std::vector<double> out(static_cast<std::size_t>(5 * bins * 2));
  TReal1DArray reference(2 * static_cast<std::size_t>(n));
  for (const InstructionSet set : runnableSets()) {
    // The last five frames run past the signal's end into the zeros.
    for (const std::int64_t first : {std::int64_t{0}, frameCount / 2, frameCount - 5}) {
      laneTransform(set, laneFramesOf(signal, settings), first, 5, out.data(), scratch.data());
      for (std::int32_t i = 0; i < 5; ++i) {
        const std::int64_t start = (first + i) * settings.hop();
        for (std::int64_t j = 0; j < n; ++j) {
          const double sample = start + j < signal.count ? samples[start + j] : 0.0;
          reference[2 * j] = sample * table.scaled[j];
          reference[2 * j + 1] = 0.0;
        }
        complexFFT(reference, n, true);
        std::int64_t unequal = 0;
        for (std::int64_t k = 0; k < 2 * bins; ++k)
          if (out[i * bins * 2 + k] != reference[k]) ++unequal;
        ASSERT_EQ(unequal, 0) << instructionSetName(set) << " frame " << first + i;
      }
    }
  }
}

TEST_P(WindowedPaths, ImagesAndMagnitudesAgreeOnEveryPath) {
  const AnalysisSettings settings = GetParam().settings;
  const std::vector<std::int16_t> samples = noisySweep();
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  GreyImage expected(static_cast<std::int32_t>(spectrogramWidth(signal.count, settings)), settings.rows());
  paintSpectrogramFrames(signal, settings, expected);
  for (const InstructionSet set : runnableSets()) {
    for (const std::int32_t threads : {1, 3}) {
      GreyImage image(expected.width(), expected.height());
      paintSpectrogramLanes(signal, settings, image, threads, set);
      EXPECT_TRUE(image == expected) << instructionSetName(set) << ", " << threads << " threads";
    }
  }
  FrameMagnitudes frames(settings.fftSize);
  std::vector<double> magnitudes;
  for (std::int64_t column = 0; column < expected.width(); column += 5) {
    frames.compute(signal, settings, column, magnitudes);
    for (std::int32_t row = 0; row < settings.rows(); ++row) {
      const double level = std::min(255.0, std::nearbyint(magnitudes[settings.fftSize / 2 - row] * 0.5));
      ASSERT_EQ(level, expected.pixel(static_cast<std::int32_t>(column), row)) << "column " << column << " row " << row;
    }
  }
  // The window changes the picture: no window's image is the rectangular one's.
  AnalysisSettings rect = settings;
  rect.window = WindowFunction::kRect;
  GreyImage unweighted(expected.width(), expected.height());
  paintSpectrogramFrames(signal, rect, unweighted);
  EXPECT_FALSE(unweighted == expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowedPaths,
                         testing::Values(WindowedPath{"Hann64", {64, 1, WindowFunction::kHann}},
                                         WindowedPath{"Hamming256Shift4", {256, 4, WindowFunction::kHamming}},
                                         WindowedPath{"Blackman512Shift2", {512, 2, WindowFunction::kBlackman}},
                                         WindowedPath{"BlackmanHarris1024Shift8", {1024, 8, WindowFunction::kBlackmanHarris}},
                                         WindowedPath{"FlatTop4096Shift64", {4096, 64, WindowFunction::kFlatTop}}),
                         testing_support::CaseName());

// Tiles are kept per window: another window's tiles are never given out for this one, and going
// back to a window finds its tiles in the cache.
TEST(WindowedTiles, AreKeptPerWindow) {
  const std::vector<std::int16_t> samples = noisySweep();
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const AnalysisSettings hann{256, 4, WindowFunction::kHann};
  const AnalysisSettings blackman{256, 4, WindowFunction::kBlackman};
  const auto whole = [&](const AnalysisSettings& settings) {
    GreyImage image(static_cast<std::int32_t>(spectrogramWidth(signal.count, settings)), settings.rows());
    paintSpectrogramFrames(signal, settings, image);
    return image;
  };
  const auto columnsOf = [&](const TiledSpectrogram& tiles) {
    std::vector<ColumnBlock> blocks;
    tiles.readColumns(0, tiles.width(), blocks);
    GreyImage image(static_cast<std::int32_t>(tiles.width()), tiles.height());
    for (const ColumnBlock& block : blocks)
      for (std::int32_t y = 0; y < image.height(); ++y)
        for (std::int32_t x = 0; x < block.columnCount; ++x)
          image.setPixel(static_cast<std::int32_t>(block.firstColumn) + x, y, block.pixels[y * block.stride + x]);
    return image;
  };
  TiledSpectrogram tiles(std::size_t{64} << 20, 2);
  tiles.setAnalysis(signal, 1, hann);
  tiles.computeNow(0, tiles.width());
  EXPECT_TRUE(columnsOf(tiles) == whole(hann));

  tiles.setAnalysis(signal, 1, blackman);
  std::vector<ColumnBlock> blocks;
  tiles.readColumns(0, tiles.width(), blocks);
  EXPECT_TRUE(blocks.empty());
  tiles.computeNow(0, tiles.width());
  EXPECT_TRUE(columnsOf(tiles) == whole(blackman));

  const std::uint64_t computed = tiles.tilesComputed();
  tiles.setAnalysis(signal, 1, hann);
  tiles.computeNow(0, tiles.width());
  EXPECT_EQ(tiles.tilesComputed(), computed);
  EXPECT_TRUE(columnsOf(tiles) == whole(hann));
}

}  // namespace
}  // namespace spectrum
