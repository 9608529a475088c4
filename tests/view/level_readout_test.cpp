#include "view/level_readout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/loudest_frame.h"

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

// A sine centred on a bin: every frame has its full magnitude in that bin, and the loudest frame
// of a run is the one where the sine is loudest.
TEST(LoudestFrame, FindsTheFrameWhoseBinIsLoudest) {
  constexpr std::int32_t n = 256;
  constexpr std::int32_t bin = 32;
  std::vector<std::int16_t> samples(n * 40);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double amplitude = (i / n == 17) ? 32767 : 8192;  // frame 17 at full scale
    samples[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * bin * i / n)));
  }
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const AnalysisSettings settings{n, 1};
  const auto found = loudestFrame(signal, settings, 10, 30, bin);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->column, 17);
  EXPECT_NEAR(found->magnitude, 16383.5, 0.5);  // within the samples' rounding to integers
  EXPECT_EQ(loudestFrame(signal, settings, 20, 30, bin)->column, 20);  // a tie: the first
  EXPECT_FALSE(loudestFrame(signal, settings, 5, 5, bin));
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(loudestFrame(signal, settings, 0, 30, bin, stop.get_token()));
}

// Searches replaced faster than they finish: only answers of the newest may arrive, the last one
// always does, and after cancel none is on its way.
TEST(LoudestFrameSearch, NewestSearchWinsAndCancelWaits) {
  std::vector<std::int16_t> samples(4096 * 64);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i * 7919) % 2001 - 1000);
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const AnalysisSettings settings{4096, 1};
  LoudestFrameSearch search;
  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::uint64_t> tickets;
  const auto done = [&](std::uint64_t ticket, const LoudestFrame&) {
    const std::lock_guard lock(mutex);
    tickets.push_back(ticket);
    answered.notify_all();
  };
  for (std::uint64_t ticket = 1; ticket <= 50; ++ticket) search.start(signal, settings, 0, 64, 100, ticket, done);
  {
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return !tickets.empty() && tickets.back() == 50; });
    for (std::size_t i = 1; i < tickets.size(); ++i) EXPECT_LT(tickets[i - 1], tickets[i]);
  }
  search.start(signal, settings, 0, 64, 100, 51, done);
  search.cancel();
  std::size_t seen = 0;
  {
    const std::lock_guard lock(mutex);
    seen = tickets.size();
  }
  // Time for an answer that should not come.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::lock_guard lock(mutex);
  EXPECT_EQ(tickets.size(), seen);
}

}  // namespace
}  // namespace spectrum
