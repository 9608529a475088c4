#include "view/level_readout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace spectrum {
namespace {

TEST(LevelReadout, ViewRowsShowTheRowHoldingTheirCentre) {
  const struct {
    std::int32_t y, viewHeight;
    ViewComposer::RowBand band;
    std::int32_t rows;
    std::optional<std::int32_t> row;
  } cases[] = {
      {0, 256, {}, 256, 0},        {255, 256, {}, 256, 255},  // one view row a spectrogram row
      {0, 512, {}, 256, 0},        {1, 512, {}, 256, 0},      {2, 512, {}, 256, 1},  // stretched
      {0, 100, {}, 256, 1},        {99, 100, {}, 256, 254},   // squeezed: the centre's row
      {0, 100, {200, 50}, 256, 200}, {99, 100, {200, 50}, 256, 249},  // a band's rows only
      {-1, 100, {}, 256, std::nullopt}, {100, 100, {}, 256, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spectrogramRowAt(c.y, c.viewHeight, c.band, c.rows), c.row) << c.y << " of " << c.viewHeight;
  }
}

TEST(LevelReadout, TellsLevelMagnitudeDecibelsFrameAndBin) {
  const struct {
    CellReading cell;
    const char* separator;
    const char* text;
  } cases[] = {
      {{87, 174.2, 1234, 56}, ",", "Уровень: 87 · |X| = 174,2 (−39,5 дБ) · кадр 1234 · бин 56"},
      {{255, 16383.5, 0, 64}, ".", "Уровень: 255 · |X| = 16383.5 (0.0 дБ) · кадр 0 · бин 64"},
      {{255, 16383.49, 0, 64}, ",", "Уровень: 255 · |X| = 16383,5 (0,0 дБ) · кадр 0 · бин 64"},  // no "−0,0"
      {{255, 32767, 3, 1}, ",", "Уровень: 255 · |X| = 32767,0 (6,0 дБ) · кадр 3 · бин 1"},
      {{0, 0.0, 9, 2}, ",", "Уровень: 0 · |X| = 0,0 (−∞ дБ) · кадр 9 · бин 2"},
      {{12, std::nullopt, 9, 2}, ",", "Уровень: 12 · |X| = …"},
  };
  for (const auto& c : cases) EXPECT_EQ(levelReadoutText(c.cell, c.separator), c.text);
}

TEST(LevelReadout, MarkerDifferences) {
  const struct {
    double seconds, hertz;
    const char* text;
  } cases[] = {
      {1.25, -300, "Δt = 1,25 c · Δf = −300 Гц · 1/Δt = 0,8 Гц"},
      {-0.004, 1000.4, "Δt = −0,004 c · Δf = 1000 Гц · 1/Δt = 250 Гц"},
      {0.0004, 0, "Δt = 0 c · Δf = 0 Гц · 1/Δt = —"},
      {3, 2.5, "Δt = 3 c · Δf = 2 Гц · 1/Δt = 0,333 Гц"},  // hertz as the frequency panel rounds them
  };
  for (const auto& c : cases) EXPECT_EQ(markerReadoutText(c.seconds, c.hertz, ","), c.text);
}

// Below 0,1 Гц a thousandth says little or nothing: three significant digits instead.
TEST(LevelReadout, TheInverseOfALongDifferenceKeepsThreeDigits) {
  const struct {
    double seconds;
    const char* inverse;
  } cases[] = {
      {3210, "0,000312 Гц"},   // the hour-long recording's end from its start
      {-3600, "0,000278 Гц"},  // the sign of Δt is not the frequency's
      {20, "0,05 Гц"},         // no trailing zeros
      {12.5, "0,08 Гц"},
      {10.05, "0,1 Гц"},       // 0,0995 is a thousandth's 0,1 already
      {9.5, "0,105 Гц"},
      {22369.5, "0,0000447 Гц"},
  };
  for (const auto& c : cases) {
    const std::string text = markerReadoutText(c.seconds, 0, ",");
    EXPECT_EQ(text.substr(text.rfind("= ") + 2), c.inverse) << c.seconds;
  }
}

// A narrow status bar shows shorter forms: the words before the numbers go first, then details.
TEST(LevelReadout, ShorterFormsForANarrowBar) {
  EXPECT_EQ(levelReadoutForms({87, 174.2, 1234, 56}, ","),
            (std::vector<std::string>{"Уровень: 87 · |X| = 174,2 (−39,5 дБ) · кадр 1234 · бин 56",
                                      "87 · 174,2 (−39,5 дБ) · кадр 1234 · бин 56", "87 · 174,2 (−39,5 дБ)",
                                      "87 · −39,5 дБ"}));
  EXPECT_EQ(levelReadoutForms({12, std::nullopt, 9, 2}, ","),
            (std::vector<std::string>{"Уровень: 12 · |X| = …", "12 · …"}));
  EXPECT_EQ(markerReadoutForms(1.25, -300, ","),
            (std::vector<std::string>{"Δt = 1,25 c · Δf = −300 Гц · 1/Δt = 0,8 Гц", "Δt 1,25 c · Δf −300 Гц · 1/Δt 0,8 Гц",
                                      "Δt 1,25 c · Δf −300 Гц", "1,25 c · −300 Гц"}));
}

}  // namespace
}  // namespace spectrum
