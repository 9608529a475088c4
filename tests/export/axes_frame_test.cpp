// The scales of a saved picture speak the language of the units they are given: the built-in font
// draws the letters of the units in Russian and in English alike.
#include "export/axes_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/translation.h"

namespace spectrum {
namespace {

std::string englishUnits(const char* context, const char* sourceText) {
  if (std::strcmp(sourceText, " Гц") == 0) return " Hz";
  if (std::strcmp(sourceText, " кГц") == 0) return " kHz";
  return translate(context, sourceText);
}

// Units of as many characters, all blank: what the scales look like with no letter drawn.
std::string blankUnits(const char*, const char* sourceText) {
  if (std::strcmp(sourceText, " Гц") == 0) return "   ";
  if (std::strcmp(sourceText, " кГц") == 0) return "    ";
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
  placement.shown = {0, 4000};  // labels from "0 Гц" to "4 кГц"
  GreyImage canvas;
  GreyImage overlay;
  frameWithAxes(picture, placement, canvas, overlay);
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

}  // namespace
}  // namespace spectrum
