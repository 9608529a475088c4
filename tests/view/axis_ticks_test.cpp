/*
 * Checks the time and frequency axis ticks and the colour palettes. Parameterised cases give a
 * range, a scale and an axis length in pixels, and list each expected tick's pixel and label with
 * "," as the decimal separator. Further tests pin the time step chosen for a scale and the ends of
 * each palette's colour table.
 */
#include "view/axis_ticks.h"

#include <gtest/gtest.h>

#include "support/case_names.h"
#include "view/palettes.h"

namespace spectrum {
namespace {

struct TimeCase {
  const char* name;
  double firstSecond;
  double secondsPerPixel;
  std::int32_t pixels;
  bool clock;
  std::vector<AxisTick> ticks;
};

class TimeTicks : public ::testing::TestWithParam<TimeCase> {};

// A tick's pixel is its time minus firstSecond, divided by secondsPerPixel: 1 s from 0.5 s at
// 512/48000 s a pixel is 46.875. Ticks at or past pixels are left out, so 300 pixels of hundredths
// end at 240. Only the last label carries the unit.
TEST_P(TimeTicks, PlacedAndLabelled) {
  const TimeCase& c = GetParam();
  const std::vector<AxisTick> ticks = timeTicks(c.firstSecond, c.secondsPerPixel, c.pixels, 60, c.clock, ",");
  // Counts are compared first so the loop never reads past either list.
  ASSERT_EQ(ticks.size(), c.ticks.size());
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_NEAR(ticks[i].pixel, c.ticks[i].pixel, 1e-6) << i;
    EXPECT_EQ(ticks[i].label, c.ticks[i].label) << i;
  }
}

// 512-point frames 512 samples apart at 48 kHz: 10,667 ms a column; the same with the finest shift
// (1/64 of it); a long recording at the coarsest, scrolled to an hour.
INSTANTIATE_TEST_SUITE_P(
    Zooms, TimeTicks,
    ::testing::Values(
        TimeCase{"Seconds", 0, 512.0 / 48000, 200, false, {{0, "0"}, {93.75, "1"}, {187.5, "2 с"}}},
        TimeCase{"SecondsScrolled", 0.5, 512.0 / 48000, 200, false, {{46.875, "1"}, {140.625, "2 с"}}},
        TimeCase{"HundredthsAtTheFinestShift", 0, 8.0 / 48000, 300, false,
                 {{0, "0,00"}, {60, "0,01"}, {120, "0,02"}, {180, "0,03"}, {240, "0,04 с"}}},
        TimeCase{"Tenths", 0, 0.1 / 60, 130, false, {{0, "0,0"}, {60, "0,1"}, {120, "0,2 с"}}},
        TimeCase{"ClockMinutesAfterAnHour", 3600, 4096.0 / 8000, 300, true,
                 {{0, "1:00:00"}, {117.1875, "1:01:00"}, {234.375, "1:02:00"}}},
        TimeCase{"ClockTenthsAcrossTheHour", 3599, 0.5 / 60, 130, true,
                 {{0, "0:59:59,0"}, {60, "0:59:59,5"}, {120, "1:00:00,0"}}},
        TimeCase{"NoPixels", 0, 1, 0, false, {}}),
    testing_support::CaseName());

TEST(TimeTicks, StepsAreReadable) {
  struct Case {
    double secondsPerPixel;
    double step;
  };
  const Case cases[] = {{0.001 / 60, 0.001}, {0.0011 / 60, 0.002}, {0.9 / 60, 1},    {1.0 / 60, 1},
                        {1.1 / 60, 2},       {11.0 / 60, 15},      {40.0 / 60, 60}, {1000.0 / 60, 1800},
                        {3700.0 / 60, 7200}, {1e6 / 60, 1036800}};
  // Each step is at least the time that 60 pixels span, rounded up to a readable value: 0.0011 s
  // gives 0.002, 1.1 s gives 2, 40 s gives 60.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(timeTickStep(c.secondsPerPixel, 60), c.step) << c.secondsPerPixel;
}

struct FrequencyCase {
  const char* name;
  double low;
  double high;
  std::int32_t pixels;
  std::vector<AxisTick> ticks;
};

class FrequencyTicks : public ::testing::TestWithParam<FrequencyCase> {};

// Pixels count up from the bottom, pixel = pixels - (f - low) / (high - low) * pixels, so 10 kHz
// of 0 to 24000 on 120 pixels is 120 - 50 = 70.
TEST_P(FrequencyTicks, PlacedAndLabelled) {
  const FrequencyCase& c = GetParam();
  const std::vector<AxisTick> ticks = frequencyTicks(c.low, c.high, c.pixels, 30, ",");
  ASSERT_EQ(ticks.size(), c.ticks.size());
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_NEAR(ticks[i].pixel, c.ticks[i].pixel, 1e-6) << i;
    EXPECT_EQ(ticks[i].label, c.ticks[i].label) << i;
  }
}

// 30 is passed as the spacing. For 937.5 to 4031.25 Hz on 330 pixels, 30 pixels span 281.25 Hz and
// the ticks fall 500 Hz apart. A band up to 800 Hz is labelled in Гц, one up to 1600 Hz in кГц,
// and an empty band gets no ticks.
INSTANTIATE_TEST_SUITE_P(
    Bands, FrequencyTicks,
    ::testing::Values(
        FrequencyCase{"WholeBandShortAxis", 0, 24000, 120, {{120, "0"}, {70, "10"}, {20, "20 кГц"}}},
        FrequencyCase{"WholeBandShorterAxis", 0, 24000, 80,
                      {{80, "0"}, {46.6666667, "10"}, {13.3333333, "20 кГц"}}},
        FrequencyCase{"EightKilohertz", 0, 8000, 100, {{100, "0"}, {37.5, "5 кГц"}}},
        FrequencyCase{"HalfKilohertzStepsInABand", 937.5, 4031.25, 330,
                      {{323.3333333, "1,0"}, {270, "1,5"}, {216.6666667, "2,0"}, {163.3333333, "2,5"},
                       {110, "3,0"}, {56.6666667, "3,5"}, {3.3333333, "4,0 кГц"}}},
        FrequencyCase{"HertzToKilohertz", 400, 1600, 120, {{110, "0,5"}, {60, "1,0"}, {10, "1,5 кГц"}}},
        FrequencyCase{"HertzBelowAKilohertz", 0, 800, 100, {{100, "0"}, {37.5, "500 Гц"}}},
        FrequencyCase{"EmptyBand", 100, 100, 50, {}}),
    testing_support::CaseName());

TEST(Palettes, TablesEnds) {
  struct Case {
    Palette palette;
    std::uint32_t first;
    std::uint32_t last;
  };
  const Case cases[] = {{Palette::kGrey, 0x000000, 0xffffff},
                        {Palette::kInverseGrey, 0xffffff, 0x000000},
                        {Palette::kViridis, 0x440154, 0xfde725},
                        {Palette::kMagma, 0x000004, 0xfcfdbf}};
  for (const Case& c : cases) {
    EXPECT_EQ(colourTable(c.palette)[0], c.first);
    EXPECT_EQ(colourTable(c.palette)[255], c.last);
    // paletteNamed of paletteName gives the palette back, while an unknown name gives nothing.
    EXPECT_EQ(paletteNamed(paletteName(c.palette)), c.palette);
  }
  EXPECT_EQ(colourTable(Palette::kGrey)[128], 0x808080u);
  EXPECT_FALSE(paletteNamed("jet"));
}

}  // namespace
}  // namespace spectrum
