/*
 * Tests ZoomGeometry, which maps scroll values and pixels to column ranges for zoomed-in,
 * zoomed-out and fitted views. It also covers zoom stepping through the fifteen zoom items,
 * keeping the column under the pointer while zooming, and the time readout of a pixel. The
 * long-range cases check that column counts too large for a 32-bit scroll bar are scaled by a
 * scroll unit, so that each bar value stands for an even run of positions and the last value
 * stands for the end.
 */
#include "view/zoom_level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "view/cursor_readout.h"
#include "view/view_steps.h"

namespace spectrum {
namespace {

// With one column, every pixel of «Весь файл» shows it.
TEST(ZoomGeometry, OneColumnFillsTheFittedView) {
  // One column fitted into 640 pixels: every pixel covers the range [0, 1).
  const ZoomGeometry geometry(ZoomLevel::fit(), 1, 640);
  for (const std::int64_t x : {0, 1, 320, 639}) {
    EXPECT_EQ(geometry.columnsAt(0, x).first, 0);
    EXPECT_EQ(geometry.columnsAt(0, x).end, 1);
  }
  EXPECT_EQ(geometry.scrollMaximum(), 0);
  // With a single column, the fitted geometry is expected to report no overview bins.
  EXPECT_FALSE(geometry.overviewBins());
}

// Zoomed in by f, the view holds width/f columns, rounded down: 1000 columns at ×2 give 1000 − 320
// = 680, and 641/8 rounds to 80, giving 920. Zoomed out by f, a pixel holds f columns and the
// pixel count rounds up: 2001/2 gives 1001, so the maximum is 361. Likewise 337 501/16 gives 21
// 094.
TEST(ZoomGeometry, ScrollRangeFollowsTheZoom) {
  const struct {
    ZoomLevel zoom;
    std::int64_t columns;
    std::int32_t width;
    std::int32_t maximum;
  } cases[] = {
      {ZoomLevel::out(1), 337'501, 640, 337'501 - 640}, {ZoomLevel::out(1), 300, 640, 0},
      {ZoomLevel::in(2), 1000, 640, 680},               {ZoomLevel::in(8), 1000, 641, 920},
      {ZoomLevel::out(2), 2001, 640, 1001 - 640},       {ZoomLevel::out(1024), 337'501, 640, 0},
      {ZoomLevel::out(16), 337'501, 640, 21'094 - 640}, {ZoomLevel::fit(), 337'501, 640, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZoomGeometry(c.zoom, c.columns, c.width).scrollMaximum(), c.maximum)
        << static_cast<int>(c.zoom.kind) << " " << c.zoom.factor;
  }
}

// What a saved view or an exported table of it covers: every column some pixel shows, and no
// column past either end.
TEST(ZoomGeometry, ColumnsShownAreThoseOfThePixelsWithinTheRecording) {
  const struct {
    ZoomLevel zoom;
    std::int64_t columns;
    std::int32_t width;
    std::int64_t scrollValue;
    std::int64_t first;
    std::int64_t end;
  } cases[] = {
      {ZoomLevel::out(1), 100, 30, 10, 10, 40}, {ZoomLevel::out(1), 20, 30, 0, 0, 20},
      {ZoomLevel::in(4), 100, 50, 7, 7, 20},    {ZoomLevel::in(4), 100, 50, 95, 95, 100},
      {ZoomLevel::out(4), 100, 10, 3, 12, 52},  {ZoomLevel::out(4), 101, 10, 20, 80, 101},
      {ZoomLevel::fit(), 1000, 30, 0, 0, 1000}, {ZoomLevel::fit(), 20, 30, 0, 0, 20},
      {ZoomLevel::out(1), 100, 0, 5, 0, 0},
  };
  for (const auto& c : cases) {
    // For out(4), the scroll value counts pixels: value 3 in a 10-wide view shows pixels 3 to 12,
    // which are columns 12 to 52. For in(4), 12.5 columns per view from 7 give a partly shown
    // column 19, so the end is 20. Every end is clipped to the column count, and a zero-wide view
    // shows nothing.
    const ColumnRange shown = ZoomGeometry(c.zoom, c.columns, c.width).columnsShown(c.scrollValue);
    EXPECT_EQ(shown.first, c.first) << static_cast<int>(c.zoom.kind) << " " << c.zoom.factor << " " << c.scrollValue;
    EXPECT_EQ(shown.end, c.end) << static_cast<int>(c.zoom.kind) << " " << c.zoom.factor << " " << c.scrollValue;
  }
}

// Zooming about a pixel keeps the column under it there, wherever the range allows.
TEST(ZoomGeometry, ZoomAboutThePointerKeepsItsColumn) {
  const std::int64_t columns = 337'501;
  const std::int32_t width = 640;
  std::int32_t kept = 0;
  // Items 0 to 13 run from ×8 to 1:1024; item 14 is the fitted view. Only steps between
  // neighbouring items are tried.
  for (std::int32_t from = 0; from < 14; ++from) {
    for (const std::int32_t to : {from - 1, from + 1}) {
      if (to < 0 || to > 13) continue;  // «Весь файл» has no scroll to keep anything with
      for (const std::int64_t x : {0, 1, 317, 639}) {
        const ZoomGeometry before(zoomOfItem(from), columns, width);
        const ZoomGeometry after(zoomOfItem(to), columns, width);
        // Starting mid-range leaves room on both sides, so most cases are not clamped.
        const std::int32_t value = before.scrollMaximum() / 2;
        const std::int64_t column = before.columnsAt(value, x).first;
        const std::int32_t newValue = after.scrollValueFor(column, x);
        // When the wanted value is clamped to an end, the column cannot stay under the pointer, so
        // no check is made.
        if (newValue == 0 || newValue == after.scrollMaximum()) continue;  // held by an end of the range
        ++kept;
        const ColumnRange span = after.columnsAt(newValue, x);
        EXPECT_TRUE(span.first <= column && column < span.end)
            << "item " << from << " -> " << to << " x " << x << " column " << column;
      }
    }
  }
  // Up to 26 item pairs times 4 pixels could be checked; requiring more than 60 keeps the skips
  // from emptying the test.
  EXPECT_GT(kept, 60);
}

// Step by step from «Весь файл» to ×8 about one pixel, through levels whose range is too short to
// keep it: the column first under the pixel is under it again once the range allows.
TEST(ZoomGeometry, StepsAboutOnePixelKeepAimingAtItsColumn) {
  const struct {
    std::int64_t columns;
    std::int32_t width;
    std::int64_t x;
  } cases[] = {{56'251, 640, 320}, {337'501, 640, 5}, {337'501, 1920, 1900}, {2'000'000, 1920, 960}};
  for (const auto& c : cases) {
    // The aim starts in the fitted view, where a pixel spans many columns; its first column is the
    // one to come back to.
    ZoomGeometry geometry(ZoomLevel::fit(), c.columns, c.width);
    std::int32_t value = 0;
    const std::int64_t aimed = geometry.columnsAt(value, c.x).first;
    std::optional<ZoomAnchor> anchor;
    for (std::int32_t item = 13; item >= 0; --item) {
      // Each step gets its column from anchoredColumn using the previous step's anchor. It then
      // stores a new anchor with the value the new geometry gives that column.
      const std::int64_t column = anchoredColumn(anchor, geometry, value, c.x);
      geometry = ZoomGeometry(zoomOfItem(item), c.columns, c.width);
      value = geometry.scrollValueFor(column, c.x);
      anchor = ZoomAnchor{column, c.x, value, geometry.zoom()};
      const ColumnRange span = geometry.columnsAt(value, c.x);
      // The aim is checked only from 1:1 inward, the levels where these cases leave enough scroll
      // range.
      if (item <= kOneToOneItem) {
        EXPECT_TRUE(span.first <= aimed && aimed < span.end) << c.columns << " item " << item;
      }
    }
  }
}

// A negative step zooms in: out(1) goes to in(2), and in(8) stays, as there is nothing beyond it.
// Stepping in from the fitted view gives the largest power-of-two factor not above columns/640: 56
// 251/640 is about 87.9, so out(64). 1280 gives exactly 2, but 1279 gives out(1). The result is
// capped at 1024 and floored at 1.
TEST(ZoomStep, AlongTheItemsAndInFromTheWholeFile) {
  const struct {
    ZoomLevel from;
    std::int32_t steps;
    std::int64_t columns;
    ZoomLevel to;
  } cases[] = {
      {ZoomLevel::out(1), -1, 56'251, ZoomLevel::in(2)},      {ZoomLevel::in(8), -1, 56'251, ZoomLevel::in(8)},
      {ZoomLevel::out(1024), 1, 56'251, ZoomLevel::fit()},    {ZoomLevel::fit(), 1, 56'251, ZoomLevel::fit()},
      {ZoomLevel::fit(), -1, 56'251, ZoomLevel::out(64)},     {ZoomLevel::fit(), -1, 81'920, ZoomLevel::out(128)},
      {ZoomLevel::fit(), -1, 655'360, ZoomLevel::out(1024)},  {ZoomLevel::fit(), -1, 10'000'000, ZoomLevel::out(1024)},
      {ZoomLevel::fit(), -1, 1'280, ZoomLevel::out(2)},       {ZoomLevel::fit(), -1, 1'279, ZoomLevel::out(1)},
      {ZoomLevel::fit(), -1, 300, ZoomLevel::out(1)},         {ZoomLevel::fit(), -2, 56'251, ZoomLevel::out(32)},
  };
  for (const auto& c : cases) {
    // The last argument is the view width, 640.
    EXPECT_EQ(zoomStep(c.from, c.steps, c.columns, 640), c.to) << c.columns << " " << c.steps;
  }
}

// The playback line's pixel: the first pixel covering the column, found back from columnsAt.
TEST(ZoomGeometry, PixelOfAColumnIsTheFirstThatCoversIt) {
  // For out(8) at value 100, pixel 0 covers columns 800 to 807, so 807 is at 0, 808 is at 1, and
  // 799 is not shown. For the fitted view with 300 columns, column 1 first appears at pixel 3. For
  // in(4), column 260 would fall at pixel 640, past the view.
  const struct {
    ZoomLevel zoom;
    std::int64_t columns;
    std::int32_t value;
    std::int64_t column;
    std::optional<std::int64_t> x;
  } cases[] = {
      {ZoomLevel::out(1), 1000, 100, 150, 50},   {ZoomLevel::out(1), 1000, 100, 99, std::nullopt},
      {ZoomLevel::out(1), 1000, 100, 740, std::nullopt},
      {ZoomLevel::in(4), 1000, 100, 150, 200},   {ZoomLevel::in(4), 1000, 100, 260, std::nullopt},
      {ZoomLevel::out(8), 100'000, 100, 807, 0}, {ZoomLevel::out(8), 100'000, 100, 808, 1},
      {ZoomLevel::out(8), 100'000, 100, 799, std::nullopt},
      {ZoomLevel::fit(), 300, 0, 0, 0},          {ZoomLevel::fit(), 300, 0, 1, 3},
      {ZoomLevel::fit(), 300, 0, 299, 638},      {ZoomLevel::fit(), 56'251, 0, 56'250, 639},
      {ZoomLevel::fit(), 56'251, 0, 28'125, 320}, {ZoomLevel::fit(), 56'251, 0, 56'251, std::nullopt},
  };
  for (const auto& c : cases) {
    const ZoomGeometry geometry(c.zoom, c.columns, 640);
    EXPECT_EQ(geometry.pixelOfColumn(c.value, c.column), c.x) << c.column;
    // Where a pixel is found, columnsAt at that pixel must cover the column, so the two mappings
    // agree.
    if (c.x) {
      const ColumnRange span = geometry.columnsAt(c.value, *c.x);
      EXPECT_TRUE(span.first <= c.column && c.column < span.end) << c.column;
    }
  }
}

// The readout takes the first column a pixel covers. At out(1), value 100 and x 10 give column
// 110, which is 1.173 s. At in(4), 100 + 10/4 gives column 102, which is 1.088 s. At out(4), (100
// + 10)·4 gives column 440. When fitted, pixel 320 of 640 gives column 168 750, which is 1800 s.
TEST(ZoomGeometry, ReadoutTimeIsThatOfTheFirstColumnCovered) {
  // 48 kHz, 512 points, Размер: a column is 10.667 ms.
  const struct {
    ZoomLevel zoom;
    std::int32_t scrollValue;
    std::int32_t x;
    const char* time;
  } cases[] = {
      {ZoomLevel::out(1), 100, 10, "Время: 1,173 c"},   {ZoomLevel::in(4), 100, 10, "Время: 1,088 c"},
      {ZoomLevel::out(4), 100, 10, "Время: 4,693 c"},   {ZoomLevel::out(1024), 0, 3, "Время: 32,768 c"},
      {ZoomLevel::fit(), 0, 320, "Время: 1800 c"},
  };
  for (const auto& c : cases) {
    const ZoomGeometry geometry(c.zoom, 337'501, 640);
    ReadoutInput input;
    input.sampleCount = 48000 * 3600;
    input.sampleRate = 48000;
    input.fftSize = 512;
    input.viewHeight = 400;
    input.firstColumn = geometry.columnsAt(c.scrollValue, c.x).first;
    EXPECT_EQ(cursorReadout(input, ",").time, c.time);
  }
}

TEST(ZoomLevel, ItemsAndArguments) {
  const std::vector<std::string> items = zoomItemTexts();
  ASSERT_EQ(items.size(), 15U);
  EXPECT_EQ(items[0], "×8");
  EXPECT_EQ(items[kOneToOneItem], "1:1");
  EXPECT_EQ(items[13], "1:1024");
  EXPECT_EQ(items[14], "Весь файл");
  // itemOfZoom undoes zoomOfItem for every one of the 15 items.
  for (std::int32_t i = 0; i < 15; ++i) EXPECT_EQ(itemOfZoom(zoomOfItem(i)), i);
  const struct {
    const char* text;
    std::optional<ZoomLevel> zoom;
  } cases[] = {{"8x", ZoomLevel::in(8)},   {"2x", ZoomLevel::in(2)},         {"1", ZoomLevel::out(1)},
               {"2", ZoomLevel::out(2)},   {"1024", ZoomLevel::out(1024)}, {"fit", ZoomLevel::fit()},
               {"3", std::nullopt},        {"16x", std::nullopt},          {"2048", std::nullopt},
               {"", std::nullopt},         {"Fit", std::nullopt},          {"1x", std::nullopt}};
  // Only exact forms parse: a power of two up to 8 with x, a bare power of two up to 1024, or fit
  // in lower case. So 3, 16x, 2048, Fit and 1x all give nullopt.
  for (const auto& c : cases) EXPECT_EQ(parseZoomArgument(c.text), c.zoom) << c.text;
}


// The largest 32-bit value is held as a 64-bit integer, so the case table can add to it without
// overflow.
constexpr std::int64_t kLargestValue = std::numeric_limits<std::int32_t>::max();

struct LongRangeCase {
  const char* name;
  ZoomLevel zoom;
  std::int64_t frames;
  std::int32_t width;
  std::int64_t positions;  // the last position
  std::int64_t unit;       // positions per scroll value
  std::int32_t maximum;    // the scroll bar's
};

class LongScrollRange : public testing::TestWithParam<LongRangeCase> {};

TEST_P(LongScrollRange, TheBarsValuesStandForEvenRunsOfPositionsAndTheLastForTheEnd) {
  const LongRangeCase& c = GetParam();
  // frames is the column count.
  const ZoomGeometry geometry(c.zoom, c.frames, c.width);
  // Positions are columns when zoomed in and pixels when zoomed out. The last position is what is
  // left after one view: 3 000 000 001 − 160 at ×4.
  EXPECT_EQ(geometry.positionMaximum(), c.positions);
  EXPECT_EQ(geometry.scrollUnit(), c.unit);
  EXPECT_EQ(geometry.scrollMaximum(), c.maximum);
  // The scroll maximum is the smallest unit that fits, applied to the positions with rounding up.
  // 2³¹ positions need a unit of 2, giving 2³⁰. 4 838 398 080 positions need a unit of 3, giving 1
  // 612 799 360 exactly. At ×4, 2 999 999 841 positions over a unit of 2 round up to 1 499 999
  // 921.
  EXPECT_EQ(geometry.positionOf(0), 0);
  // The top value stands for the last position even when it is not a whole unit past the one
  // before; the fitted view has no positions.
  EXPECT_EQ(geometry.positionOf(c.maximum), c.zoom.kind == ZoomLevel::Kind::kFit ? 0 : c.positions);
  // The thumb at the end shows the last column at the right edge, at every zoom that scrolls.
  if (c.zoom.kind != ZoomLevel::Kind::kFit) {
    EXPECT_TRUE(geometry.columnsAt(c.maximum, c.width - 1).contains(c.frames - 1));
    EXPECT_EQ(geometry.columnsShown(c.maximum).end, c.frames);
  }
  // Besides the ends and the middle, the values next to each end are tried. The range check drops
  // values that fall outside a zero maximum.
  for (const std::int64_t value : {std::int64_t{0}, std::int64_t{1}, std::int64_t{c.maximum} / 2,
                                   std::int64_t{c.maximum} - 1, std::int64_t{c.maximum}}) {
    if (value < 0 || value > c.maximum) continue;
    EXPECT_EQ(geometry.scrollValueOfPosition(geometry.positionOf(value)), value) << value;
  }
  // Any column asked for under a pixel lands there, or less than a unit's columns right of it.
  const std::int64_t columnsPerPosition = c.zoom.kind == ZoomLevel::Kind::kOut ? c.zoom.factor : 1;
  for (const std::int64_t column : {c.frames / 3, c.frames / 2 + 1, c.frames - c.width * 4}) {
    for (const std::int64_t x : {std::int64_t{0}, std::int64_t{c.width} / 2}) {
      // Scroll values move a unit of positions at a time, so the column lands at the pixel or up
      // to unit × columnsPerPosition − 1 columns to its right.
      const std::int32_t value = geometry.scrollValueFor(column, x);
      if (value == 0 || value == geometry.scrollMaximum()) continue;  // held by an end of the range
      const ColumnRange under = geometry.columnsAt(value, x);
      EXPECT_LE(under.first, column) << column << " at " << x;
      EXPECT_LT(column - under.first, c.unit * columnsPerPosition) << column << " at " << x;
    }
  }
  // A column left of where the range can put it holds the bar at its start.
  EXPECT_EQ(geometry.scrollValueFor(0, c.width - 1), 0);
  // A negative position clamps to the start.
  EXPECT_EQ(geometry.scrollValueOfPosition(-5), 0);
  // Steps: End reaches the end; a page moves a view's worth of positions, at least one value.
  EXPECT_EQ(scrollValueAfter(ViewStep::kEnd, 0, geometry, c.width), c.maximum);
  EXPECT_EQ(scrollValueAfter(ViewStep::kHome, c.maximum, geometry, c.width), 0);
  if (c.maximum > 0) {
    EXPECT_EQ(scrollValueAfter(ViewStep::kForward, c.maximum - 1, geometry, c.width), c.maximum);
    const std::int64_t perView = c.zoom.kind == ZoomLevel::Kind::kIn ? c.width / c.zoom.factor : c.width;
    const std::int32_t page = scrollValueAfter(ViewStep::kPageForward, 0, geometry, c.width);
    // perView is 640 positions at out(f) and 160 at in(4). Divided by the unit, it stays at least
    // one value, so a page always moves the bar.
    EXPECT_EQ(page, std::max<std::int64_t>(perView / c.unit, 1));
    // A page never moves more positions than the view shows, so no column is skipped past.
    EXPECT_LE(geometry.positionOf(page), perView);
  }
}

// The cases sit just inside and just past the 32-bit limit at 1:1, at ×4 and at 1:2. The week-long
// case needs a unit of 3. At 1:4 its pixels fit within 32 bits again, and the fitted view has no
// range at all.
INSTANTIATE_TEST_SUITE_P(
    Table, LongScrollRange,
    testing::Values(
        LongRangeCase{"OneToOneJustWithin32Bits", ZoomLevel::out(1), kLargestValue + 640, 640, kLargestValue, 1,
                      std::numeric_limits<std::int32_t>::max()},
        LongRangeCase{"OneToOneJustPast32Bits", ZoomLevel::out(1), kLargestValue + 641, 640, kLargestValue + 1, 2,
                      1 << 30},
        LongRangeCase{"OneToOneAWeekAt8kHzAndHopOne", ZoomLevel::out(1), 4'838'400'000, 1920,
                      4'838'400'000 - 1920, 3, 1'612'799'360},
        LongRangeCase{"ZoomedInJustWithin32Bits", ZoomLevel::in(4), kLargestValue + 160, 640, kLargestValue, 1,
                      std::numeric_limits<std::int32_t>::max()},
        LongRangeCase{"ZoomedInPast32Bits", ZoomLevel::in(4), 3'000'000'001, 640, 3'000'000'001 - 160, 2,
                      1'499'999'921},
        LongRangeCase{"ZoomedOutJustWithin32Bits", ZoomLevel::out(2), (kLargestValue + 640) * 2, 640, kLargestValue,
                      1, std::numeric_limits<std::int32_t>::max()},
        LongRangeCase{"ZoomedOutPast32BitsOfPixels", ZoomLevel::out(2), (kLargestValue + 641) * 2 - 1, 640,
                      kLargestValue + 1, 2, 1 << 30},
        LongRangeCase{"ZoomedOutWithinThemAgain", ZoomLevel::out(4), 4'838'400'000, 1920, 1'209'600'000 - 1920, 1,
                      1'209'600'000 - 1920},
        LongRangeCase{"Fitted", ZoomLevel::fit(), 4'838'400'000, 1920, 0, 1, 0}),
    testing_support::CaseName());

}  // namespace
}  // namespace spectrum
