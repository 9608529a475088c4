/*
 * Tests the parsing of a typed time into a spectrogram column and the scroll values that keyboard
 * steps and mouse-wheel notches lead to. columnOfTimeText returns either a column or a refusal
 * text, and never both. scrollValueAfter and scrollValueAfterWheel take a ZoomGeometry built from
 * the zoom, the column count and the view width, and clamp their results to its scroll range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "view/go_to_time.h"
#include "view/view_steps.h"
#include "view/zoom_level.h"

namespace spectrum {
namespace {

// An hour at 48 kHz, 512 points, Размер: a column every 512 samples.
constexpr std::int64_t kHour = std::int64_t{48000} * 3600;

// A column is the sample index divided by 512 and rounded down: 1.173 s is 56 304 samples, giving
// 109.97 and so column 109. Spaces around the number are ignored, and a dot is accepted even when
// the separator is a comma. The last two cases fall just under and just over 512 samples, on
// either side of column 1.
TEST(GoToTime, AcceptsSecondsAsTheReadoutPrintsThem) {
  const struct {
    const char* text;
    const char* separator;
    std::int64_t column;
  } cases[] = {
      {"0", ",", 0},          {"1,173", ",", 109},     {"1.173", ",", 109},  {" 12,5 ", ",", 1171},
      {"3600", ",", 337'500}, {"3600,000", ",", 337'500}, {",5", ",", 46},   {"7.", ".", 656},
      {"-0", ",", 0},         {"0,0106666", ",", 0},   {"0,0106667", ",", 1},
  };
  for (const auto& c : cases) {
    // The arguments are the text, the separator, the length in samples, the sample rate and the
    // points per column.
    const GoToTimeAnswer answer = columnOfTimeText(c.text, c.separator, kHour, 48000, 512);
    EXPECT_EQ(answer.column, c.column) << c.text;
    EXPECT_EQ(answer.refusal, "") << c.text;
  }
}

// A refused text gives column −1 with one of three messages: not a number, negative, or past the
// end. Exponents, inf, a plus sign, two separators and a separator alone all count as not a
// number. A number too long for any integer counts as past the end.
TEST(GoToTime, RefusesWhatIsNoTimeOfTheRecording) {
  const struct {
    const char* text;
    const char* refusal;
  } cases[] = {
      {"", "«» — не число секунд!"},
      {"abc", "«abc» — не число секунд!"},
      {"1,2,3", "«1,2,3» — не число секунд!"},
      {"1.2,3", "«1.2,3» — не число секунд!"},
      {"1e3", "«1e3» — не число секунд!"},
      {"inf", "«inf» — не число секунд!"},
      {"+5", "«+5» — не число секунд!"},
      {"--1", "«--1» — не число секунд!"},
      {",", "«,» — не число секунд!"},
      {"-1", "Время не может быть отрицательным!"},
      {"-0,001", "Время не может быть отрицательным!"},
      {"3600,001", "Время за концом записи: она длится 3600 c!"},
      {"99999999999999999999", "Время за концом записи: она длится 3600 c!"},
  };
  for (const auto& c : cases) {
    const GoToTimeAnswer answer = columnOfTimeText(c.text, ",", kHour, 48000, 512);
    EXPECT_EQ(answer.column, -1) << c.text;
    EXPECT_EQ(answer.refusal, c.refusal) << c.text;
  }
}

TEST(ViewSteps, MoveByUnitsViewsAndEnds) {
  // With 337 501 columns and a 640-wide view at 1:1, the scroll maximum is 336 861, and End lands
  // there.
  const std::int64_t columns = 337'501;
  const std::int32_t width = 640;
  const struct {
    ZoomLevel zoom;
    ViewStep step;
    std::int32_t value;
    std::int32_t after;
  } cases[] = {
      {ZoomLevel::out(1), ViewStep::kForward, 100, 101},        {ZoomLevel::out(1), ViewStep::kBack, 0, 0},
      {ZoomLevel::out(1), ViewStep::kPageForward, 100, 740},    {ZoomLevel::out(1), ViewStep::kPageBack, 100, 0},
      {ZoomLevel::out(1), ViewStep::kEnd, 5, 336'861},          {ZoomLevel::out(1), ViewStep::kHome, 5, 0},
      {ZoomLevel::out(1), ViewStep::kPageForward, 336'800, 336'861},
      {ZoomLevel::in(4), ViewStep::kPageForward, 100, 260},     {ZoomLevel::in(4), ViewStep::kForward, 100, 101},
      {ZoomLevel::out(8), ViewStep::kForward, 100, 101},        {ZoomLevel::out(8), ViewStep::kPageForward, 100, 740},
      {ZoomLevel::out(8), ViewStep::kEnd, 0, 42'188 - 640},     {ZoomLevel::fit(), ViewStep::kPageForward, 0, 0},
      {ZoomLevel::fit(), ViewStep::kEnd, 0, 0},
  };
  for (const auto& c : cases) {
    // A page is a view's worth of positions: 640 at 1:1 and when zoomed out, but 640/4 = 160
    // columns at ×4. When fitted there is nothing to scroll, so every step gives 0.
    const ZoomGeometry geometry(c.zoom, columns, width);
    EXPECT_EQ(scrollValueAfter(c.step, c.value, geometry, width), c.after)
        << static_cast<int>(c.zoom.kind) << ":" << c.zoom.factor << " step " << static_cast<int>(c.step);
  }
}

// A notch is a delta of 120; a negative delta moves forward. One notch moves a tenth of the
// 640-wide view, which is 64, and Shift moves a whole view. Half a notch moves half as far, and
// results are clamped at 0.
TEST(ViewSteps, WheelMovesATenthOfTheViewANotch) {
  const ZoomGeometry geometry(ZoomLevel::out(1), 337'501, 640);
  const struct {
    std::int32_t delta;
    bool shift;
    std::int32_t value;
    std::int32_t after;
  } cases[] = {
      {-120, false, 1000, 1064}, {120, false, 1000, 936}, {-240, false, 1000, 1128}, {-120, true, 1000, 1640},
      {120, true, 1000, 360},    {120, false, 10, 0},      {-60, false, 1000, 1032},  {0, false, 1000, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scrollValueAfterWheel(c.delta, c.shift, c.value, geometry, 640), c.after) << c.delta << " " << c.shift;
  }
  const ZoomGeometry narrow(ZoomLevel::in(8), 337'501, 40);  // five columns a view: at least one a notch
  // A tenth of 5 columns is half a column, so the move is raised to one: 7 becomes 8.
  EXPECT_EQ(scrollValueAfterWheel(-120, false, 7, narrow, 40), 8);
}

}  // namespace
}  // namespace spectrum
