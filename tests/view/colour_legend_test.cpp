/*
 * Checks the colour legend: the ticks and unit that legendTicks and legendUnit give for decibel
 * and linear level mappings on a 101-pixel bar, and the level legendLevelAt paints on each row of
 * the bar.
 */
#include "view/colour_legend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"

namespace spectrum {
namespace {

struct LegendCase {
  std::string name;
  LevelMapping levels;
  std::vector<AxisTick> ticks;  // of a bar 101 pixels high, marks 20 pixels apart at least
  std::string unit;
};

class ColourLegend : public testing::TestWithParam<LegendCase> {};

TEST_P(ColourLegend, NamesTheRangeOfItsScale) {
  const LegendCase& c = GetParam();
  const std::vector<AxisTick> ticks = legendTicks(c.levels, 101, 20, ",");
  ASSERT_EQ(ticks.size(), c.ticks.size());
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_NEAR(ticks[i].pixel, c.ticks[i].pixel, 1e-9) << i;
    EXPECT_EQ(ticks[i].label, c.ticks[i].label) << i;
  }
  EXPECT_EQ(legendUnit(c.levels), c.unit);
}

// With a floor of -60 dB, a 10 dB step would be 16.7 pixels, under 20, so ticks go 20 dB apart at
// 33.3 pixels. Negative labels use the "−" sign, not a hyphen.
INSTANTIATE_TEST_SUITE_P(
    Scales, ColourLegend,
    testing::Values(
        // 0 dB at the top, the floor at the bottom.
        LegendCase{"DecibelsTo100", {LevelScale::kDecibel, 1, -100},
                   {{0, "0"}, {20, "−20"}, {40, "−40"}, {60, "−60"}, {80, "−80"}, {100, "−100"}}, "дБ"},
        LegendCase{"DecibelsTo60", {LevelScale::kDecibel, 1, -60},
                   {{0, "0"}, {100.0 / 3, "−20"}, {200.0 / 3, "−40"}, {100, "−60"}}, "дБ"},
        // Level 255 is |X| = 510 / gain at the top; 0 at the bottom.
        LegendCase{"LinearGain1", {LevelScale::kLinear, 1, -100},
                   {{100, "0"}, {100 - 100 * 200 / 510.0, "200"}, {100 - 100 * 400 / 510.0, "400"}}, "|X|"},
        LegendCase{"LinearGain16", {LevelScale::kLinear, 16, -100},
                   {{100, "0"}, {100 - 100 * 10 / 31.875, "10"}, {100 - 100 * 20 / 31.875, "20"},
                    {100 - 100 * 30 / 31.875, "30"}},
                   "|X|"}),
    testing_support::CaseName());

TEST(ColourLegend, BarRunsFromLevel255AtTheTopTo0AtTheBottom) {
  // The expectations fit level = 255 * (height - 1 - y) / (height - 1), rounded: y 100 of 256
  // gives 155, and y 1 of 3 gives 127.5, which rounds to 128.
  EXPECT_EQ(legendLevelAt(0, 256), 255);
  EXPECT_EQ(legendLevelAt(255, 256), 0);
  EXPECT_EQ(legendLevelAt(100, 256), 155);
  EXPECT_EQ(legendLevelAt(0, 3), 255);
  EXPECT_EQ(legendLevelAt(1, 3), 128);  // 127.5 rounds away from zero
  EXPECT_EQ(legendLevelAt(2, 3), 0);
}

}  // namespace
}  // namespace spectrum
