#include "analysis/level_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "analysis/reference_spectrogram.h"
#include "analysis/tiled_spectrogram.h"
#include "support/case_names.h"

namespace spectrum {
namespace {

LevelMapping linear(std::int32_t gain) { return {LevelScale::kLinear, gain, -100}; }
LevelMapping decibel(std::int32_t floorDb) { return {LevelScale::kDecibel, 1, floorDb}; }

struct LevelCase {
  const char* name;
  LevelMapping mapping;
  double magnitude;
  int level;
};

class MappedLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MappedLevel, FollowsTheFormula) {
  EXPECT_EQ(mappedLevel(GetParam().mapping, GetParam().magnitude), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MappedLevel,
    ::testing::Values(
        // Linear: round(gain |X| / 2), halves to even, saturating at 255.
        LevelCase{"Linear1Silence", linear(1), 0.0, 0}, LevelCase{"Linear1HalfToEvenZero", linear(1), 1.0, 0},
        LevelCase{"Linear1HalfToEvenTwo", linear(1), 3.0, 2},
        LevelCase{"Linear1HalfDownBelowTheTop", linear(1), 509.0, 254},
        LevelCase{"Linear1HalfUpToTheTop", linear(1), 511.0, 255}, LevelCase{"Linear1Saturates", linear(1), 1e9, 255},
        LevelCase{"Linear2One", linear(2), 1.0, 1}, LevelCase{"Linear2FractionalMagnitude", linear(2), 127.5, 128},
        LevelCase{"Linear2AtTheTop", linear(2), 255.0, 255}, LevelCase{"Linear2Saturates", linear(2), 300.0, 255},
        LevelCase{"Linear4HalfToEvenZero", linear(4), 0.25, 0}, LevelCase{"Linear4HalfToEvenTwo", linear(4), 0.75, 2},
        LevelCase{"Linear8BelowTheTop", linear(8), 63.0, 252}, LevelCase{"Linear8Saturates", linear(8), 64.0, 255},
        LevelCase{"Linear16BelowTheTop", linear(16), 31.0, 248}, LevelCase{"Linear16Saturates", linear(16), 32.0, 255},
        // Decibel: 0 dB is |X| = 16383.5; the floor and below are 0, 0 dB and above 255.
        LevelCase{"Floor100Silence", decibel(-100), 0.0, 0},
        LevelCase{"Floor100FullScale", decibel(-100), 16383.5, 255},
        LevelCase{"Floor100AboveFullScale", decibel(-100), 16383.5 * 4, 255},
        LevelCase{"Floor100Minus20Db", decibel(-100), 1638.35, 204},
        LevelCase{"Floor100AtTheFloor", decibel(-100), 16383.5e-5, 0},
        LevelCase{"Floor100BelowTheFloor", decibel(-100), 16383.5e-6, 0},
        LevelCase{"Floor60AtTheFloor", decibel(-60), 16.3835, 0},
        LevelCase{"Floor60Minus40Db", decibel(-60), 163.835, 85},
        LevelCase{"Floor120Minus40Db", decibel(-120), 163.835, 170},
        LevelCase{"Floor120MagnitudeOne", decibel(-120), 1.0, 76}),
    testing_support::CaseName());

// The fast table against the formula, on magnitudes spread over every order of size, on the exact
// thresholds of each level and on both of their float neighbours.
TEST(LevelTable, GivesTheFormulasLevelForEveryFloat) {
  const LevelMapping mappings[] = {linear(1), linear(2), linear(4), linear(8), linear(16),
                                   decibel(-60), decibel(-80), decibel(-100), decibel(-120)};
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> exponent(-12, 6);
  for (const LevelMapping& mapping : mappings) {
    const LevelTable table(mapping);
    std::vector<float> magnitudes{0.0f, -0.0f, 1e-30f, 16383.5f, 32767.0f, INFINITY};
    for (int i = 0; i < 20000; ++i) magnitudes.push_back(static_cast<float>(std::pow(10.0, exponent(generator))));
    for (int k = 1; k < 256; ++k) {
      // The magnitude where the formula crosses from level k - 1 to k, and its neighbours.
      const double edge = mapping.scale == LevelScale::kLinear
                              ? (k - 0.5) * 2.0 / mapping.gain
                              : kFullScaleMagnitude * std::pow(10.0, (mapping.floorDb * (1 - (k - 0.5) / 255.0)) / 20);
      const float near = static_cast<float>(edge);
      for (const float m : {std::nextafter(near, 0.0f), near, std::nextafter(near, INFINITY)}) magnitudes.push_back(m);
    }
    std::vector<std::uint8_t> levels(magnitudes.size());
    table.apply(magnitudes.data(), levels.data(), static_cast<std::int64_t>(magnitudes.size()));
    for (std::size_t i = 0; i < magnitudes.size(); ++i) {
      ASSERT_EQ(table.level(magnitudes[i]), levels[i]) << magnitudes[i];
      ASSERT_EQ(levels[i], mappedLevel(mapping, static_cast<double>(std::fabs(magnitudes[i]))))
          << "magnitude " << magnitudes[i] << " scale " << static_cast<int>(mapping.scale) << " gain " << mapping.gain
          << " floor " << mapping.floorDb;
    }
  }
}

// A sine centred on bin 32 of a 512-point transform, rounded to samples.
std::vector<std::int16_t> sineAtBin(double amplitude, std::int64_t count) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int64_t n = 0; n < count; ++n) {
    samples[static_cast<std::size_t>(n)] =
        static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * 32 * static_cast<double>(n) / 512)));
  }
  return samples;
}

std::uint8_t levelAt(const TiledSpectrogram& tiles, std::int64_t column, std::int32_t row) {
  std::vector<ColumnBlock> blocks;
  tiles.readColumns(column, column + 1, blocks);
  EXPECT_EQ(blocks.size(), 1u);
  return blocks.empty() ? 0 : blocks[0].pixels[row * blocks[0].stride];
}

// Levels read from the tiles, the way the window and the renderer read them: the sine's bin, a
// bin far from it, and the white column no frame reaches.
TEST(TiledLevels, AnalyticSignals) {
  struct Case {
    double amplitude;
    LevelMapping mapping;
    int sineLevel;
  };
  const Case cases[] = {
      {32767, decibel(-100), 255},           // full scale: 0 dB
      {3276.7, decibel(-100), 204},          // -20 dB: round(255 * 80 / 100)
      {3276.7, decibel(-60), 170},           // round(255 * 40 / 60)
      {0, decibel(-100), 0},                 // silence
      {0, linear(16), 0},
      {200, linear(1), 50},                  // |X| = 100: 50
      {200, linear(4), 200},
      {200, linear(8), 255},                 // saturates
  };
  const AnalysisSettings settings{512, 1};
  constexpr std::int32_t kSineRow = 256 - 32;
  for (const Case& c : cases) {
    const std::vector<std::int16_t> samples = sineAtBin(c.amplitude, 8 * 512);
    TiledSpectrogram tiles(1 << 24, 2);
    tiles.setAnalysis({samples.data(), 8 * 512}, 1, settings);
    tiles.setLevelMapping(c.mapping);
    tiles.computeNow(0, tiles.width());
    EXPECT_EQ(levelAt(tiles, 3, kSineRow), c.sineLevel) << c.amplitude;
    EXPECT_EQ(levelAt(tiles, 8, kSineRow), GreyImage::kWhite);  // no frame reaches the last column
  }
}

// Changing the mapping of computed tiles computes nothing, the default mapping gives back the
// picture's own levels bit for bit, and a mapping read twice is the same.
TEST(TiledLevels, AnotherLookNeedsNoTransform) {
  std::mt19937 generator(3);
  std::vector<std::int16_t> samples(50'000);
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(static_cast<int>(generator() % 20001) - 10000);
  const SignalSpan signal{samples.data(), 50'000};
  const AnalysisSettings settings{256, 4};
  GreyImage whole(static_cast<std::int32_t>(spectrogramWidth(signal.count, settings)), settings.rows());
  paintSpectrogramFrames(signal, settings, whole);

  TiledSpectrogram tiles(1 << 26, 2);
  tiles.setAnalysis(signal, 1, settings);
  tiles.computeNow(0, tiles.width());
  const std::uint64_t computed = tiles.tilesComputed();
  const auto readAll = [&] {
    GreyImage image(whole.width(), whole.height());
    std::vector<ColumnBlock> blocks;
    tiles.readColumns(0, tiles.width(), blocks);
    for (const ColumnBlock& block : blocks) {
      for (std::int32_t y = 0; y < image.height(); ++y) {
        std::memcpy(image.row(y) + block.firstColumn, block.pixels + y * block.stride,
                    static_cast<std::size_t>(block.columnCount));
      }
    }
    return image;
  };
  tiles.setLevelMapping(decibel(-80));
  const GreyImage decibels = readAll();
  EXPECT_FALSE(decibels == whole);
  EXPECT_TRUE(decibels == readAll());
  tiles.setLevelMapping(linear(1));
  EXPECT_TRUE(readAll() == whole);
  EXPECT_EQ(tiles.tilesComputed(), computed);
}

}  // namespace
}  // namespace spectrum
