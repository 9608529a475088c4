// The scales of a saved picture speak the language of the units they are given: the built-in font
// draws the letters of the units in Russian and in English alike.
#include "export/axes_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/translation.h"
#include "support/case_names.h"
#include "view/colour_legend.h"

namespace spectrum {
namespace {

std::string englishUnits(const char*, const char* sourceText) {
  if (std::strcmp(sourceText, " Гц") == 0) return " Hz";
  if (std::strcmp(sourceText, " кГц") == 0) return " kHz";
  if (std::strcmp(sourceText, " с") == 0) return " s";
  if (std::strcmp(sourceText, "дБ") == 0) return "dB";
  return sourceText;
}

// Units of as many characters, all blank: what the scales look like with no letter drawn.
std::string blankUnits(const char*, const char* sourceText) {
  if (std::strcmp(sourceText, " Гц") == 0) return "   ";
  if (std::strcmp(sourceText, " кГц") == 0) return "    ";
  if (std::strcmp(sourceText, " с") == 0) return "  ";
  if (std::strcmp(sourceText, "дБ") == 0) return "  ";
  return sourceText;
}

struct Framed {
  std::int32_t width = 0;
  std::int64_t blackPixels = 0;
};

Framed framedIn(Translator units) {
  setTranslator(units);
  const GreyImage picture(300, 200);
  AxesPlacement placement;
  placement.secondsPerColumn = 0.01;
  placement.shown = {0, 4000};  // labels from "0" to "4 кГц", the last time label "2 с"
  ViewChoices decibels;
  decibels.levels.scale = LevelScale::kDecibel;  // the legend's unit "дБ"
  GreyImage canvas;
  GreyImage overlay;
  frameWithAxes(picture, placement, decibels, canvas, overlay);
  setTranslator(nullptr);
  Framed framed{canvas.width(), 0};
  for (std::int32_t y = 0; y < overlay.height(); ++y) {
    for (std::int32_t x = 0; x < overlay.width(); ++x) framed.blackPixels += overlay.pixel(x, y) == kFrameBlack;
  }
  return framed;
}

TEST(AxesFrame, DrawsTheLettersOfTheUnitsInEitherLanguage) {
  const Framed blank = framedIn(&blankUnits);
  const Framed russian = framedIn(nullptr);
  const Framed english = framedIn(&englishUnits);
  EXPECT_GT(russian.blackPixels, blank.blackPixels);
  EXPECT_GT(english.blackPixels, blank.blackPixels);
  // The units are as long in both, and so is the scale's room.
  EXPECT_EQ(english.width, russian.width);
}

struct LegendCase {
  std::string name;
  ViewChoices look;
  bool inverted;  // the bar's levels upside down, as the inverse grey picture's are given
};

class AxesFrameLegend : public testing::TestWithParam<LegendCase> {};

// Right of the picture, after a gap: a bar 8 pixels wide of the levels 255 (top) to 0 (bottom), drawn
// through the palette like the picture, its marks and labels beside it and its unit under it.
TEST_P(AxesFrameLegend, DrawsTheColourBarRightOfThePicture) {
  const LegendCase& c = GetParam();
  GreyImage picture(300, 200);
  for (std::int32_t y = 0; y < picture.height(); ++y) std::memset(picture.row(y), 7, 300);
  AxesPlacement placement;
  placement.secondsPerColumn = 0.01;
  placement.shown = {0, 4000};
  GreyImage canvas;
  GreyImage overlay;
  const std::int32_t left = frameWithAxes(picture, placement, c.look, canvas, overlay);
  ASSERT_EQ(canvas.height(), 215);
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    for (std::int32_t x = 0; x < picture.width(); ++x) {
      ASSERT_EQ(overlay.pixel(left + x, y), kFramePicture);
      ASSERT_EQ(canvas.pixel(left + x, y), 7);
    }
  }
  const std::int32_t barLeft = left + picture.width() + 4;
  std::int32_t levelColumns = 0;
  for (std::int32_t x = left + picture.width(); x < canvas.width(); ++x) {
    if (overlay.pixel(x, 0) != kFramePicture) continue;
    ASSERT_GE(x, barLeft);
    ASSERT_LT(x, barLeft + 8);
    ++levelColumns;
    for (std::int32_t y = 0; y < picture.height(); ++y) {
      const std::uint8_t level = legendLevelAt(y, picture.height());
      ASSERT_EQ(canvas.pixel(x, y), c.inverted ? 255 - level : level) << x << ", " << y;
    }
  }
  EXPECT_EQ(levelColumns, 8);
  std::int32_t labelPixels = 0;
  std::int32_t unitPixels = 0;
  for (std::int32_t y = 0; y < canvas.height(); ++y) {
    for (std::int32_t x = barLeft + 8; x < canvas.width(); ++x) labelPixels += overlay.pixel(x, y) == kFrameBlack;
  }
  for (std::int32_t y = picture.height(); y < canvas.height(); ++y) {
    for (std::int32_t x = barLeft; x < canvas.width(); ++x) unitPixels += overlay.pixel(x, y) == kFrameBlack;
  }
  EXPECT_GT(labelPixels, 50);
  EXPECT_GT(unitPixels, 10);
}

ViewChoices lookOf(LevelMapping levels, Palette palette) {
  ViewChoices look;
  look.levels = levels;
  look.palette = palette;
  look.axes = true;
  return look;
}

INSTANTIATE_TEST_SUITE_P(
    Looks, AxesFrameLegend,
    testing::Values(LegendCase{"DecibelsGrey", lookOf({LevelScale::kDecibel, 1, -100}, Palette::kGrey), false},
                    LegendCase{"LinearGain4Viridis", lookOf({LevelScale::kLinear, 4, -100}, Palette::kViridis), false},
                    LegendCase{"InverseGrey", lookOf({}, Palette::kInverseGrey), true}),
    testing_support::CaseName());

}  // namespace
}  // namespace spectrum
