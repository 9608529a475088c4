#include "view/frequency_band.h"

#include <gtest/gtest.h>

#include "analysis/tiled_spectrogram.h"
#include "common/grey_image.h"
#include "view/cursor_readout.h"

namespace spectrum {
namespace {

using RowBand = ViewComposer::RowBand;

// 48 kHz, 512 points: bins 93.75 Hz apart; row r shows bin 256 - r.
TEST(FrequencyBand, RowsOfABand) {
  struct Case {
    FrequencyBand band;
    RowBand rows;
  };
  const Case cases[] = {
      {{}, {}},                          // the whole range
      {{0, 24000}, {}},                  // every row is the whole range too
      {{0, 93.75}, {255, 1}},            // bin 1 only
      {{90, 187.5}, {254, 2}},           // the bins whose spans meet the band: 1 and 2
      {{93.75, 187.5}, {254, 1}},        // bin 2 only: bin 1's span ends where the band starts
      {{1000, 4000}, {213, 33}},         // bins 11 .. 43
      {{23000, 30000}, {0, 11}},         // cut at the Nyquist frequency: bins 246 .. 256
      {{-50, 10}, {255, 1}},             // below 0: the lowest bin
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bandRows(c.band, 48000, 512), c.rows) << c.band.lowHz << " .. " << c.band.highHz;
  }
}

TEST(FrequencyBand, ShownFrequenciesAreTheRowsEdges) {
  EXPECT_EQ(shownFrequencies({}, 48000, 512), (FrequencyBand{0, 24000}));
  EXPECT_EQ(shownFrequencies({213, 33}, 48000, 512), (FrequencyBand{937.5, 4031.25}));
  EXPECT_EQ(shownFrequencies({0, 11}, 48000, 512), (FrequencyBand{22968.75, 24000}));
}

TEST(FrequencyBand, ZoomKeepsThePointersFrequency) {
  struct Case {
    FrequencyBand band;
    double pointer;
    double factor;
    FrequencyBand zoomed;
  };
  const Case cases[] = {
      {{}, 12000, 0.5, {6000, 18000}},
      {{}, 0, 0.5, {0, 12000}},
      {{6000, 18000}, 9000, 0.5, {7500, 13500}},
      {{7500, 13500}, 9000, 2, {6000, 18000}},
      {{6000, 18000}, 12000, 4, {}},           // grows to the whole range
      {{1000, 2000}, 1000, 0.001, {1000, 1100}},  // no narrower than the least width
      {{20000, 24000}, 24000, 2, {16000, 24000}},
      {{0, 4000}, 3000, 2, {0, 8000}},            // kept above 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zoomedBand(c.band, c.pointer, c.factor, 24000, 100), c.zoomed) << c.band.lowHz << " " << c.pointer;
  }
}

// The composed band against the whole picture: a band of rows scaled onto a view as tall as the
// band is those rows themselves.
TEST(FrequencyBand, ComposesTheBandsRows) {
  GreyImage spectrogram(10, 8);
  for (std::int32_t y = 0; y < 8; ++y)
    for (std::int32_t x = 0; x < 10; ++x) spectrogram.setPixel(x, y, static_cast<std::uint8_t>(10 * y + x));
  struct Case {
    RowBand band;
    std::int32_t viewHeight;
    std::vector<std::uint8_t> firstColumn;
  };
  const Case cases[] = {
      {{2, 3}, 3, {20, 30, 40}},
      {{2, 3}, 6, {20, 20, 30, 30, 40, 40}},
      {{0, 4}, 2, {5, 25}},                    // area averaging of two rows each (halves up)
      {{6, 5}, 2, {60, 70}},                   // cut at the last row
      {{}, 4, {5, 25, 45, 65}},
  };
  for (const Case& c : cases) {
    ViewComposer composer;
    composer.setRowBand(c.band);
    GreyImage view(4, c.viewHeight);
    composer.compose(spectrogram, 0, view);
    for (std::int32_t y = 0; y < c.viewHeight; ++y) EXPECT_EQ(view.pixel(0, y), c.firstColumn[static_cast<std::size_t>(y)]) << y;
  }
}

TEST(FrequencyBand, ReadoutFollowsTheBand) {
  ReadoutInput input;
  input.x = 0;
  input.sampleCount = 48000;
  input.sampleRate = 48000;
  input.fftSize = 512;
  input.viewHeight = 400;
  struct Case {
    std::int32_t y;
    double low;
    double high;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, "Частота: 24000 Гц"},     {400, 0, 0, "Частота: 0 Гц"},
      {0, 1000, 3000, "Частота: 3000 Гц"}, {200, 1000, 3000, "Частота: 2000 Гц"},
      {400, 1000, 3000, "Частота: 1000 Гц"},
  };
  for (const Case& c : cases) {
    input.y = c.y;
    input.bandLowHz = c.low;
    input.bandHighHz = c.high;
    EXPECT_EQ(cursorReadout(input, ",").frequency, c.text);
  }
}

}  // namespace
}  // namespace spectrum
