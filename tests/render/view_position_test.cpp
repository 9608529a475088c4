// The columns spectrum-render's --view covers on a recording of more columns than 32 bits count:
// POS counts columns (view pixels zoomed out), whatever the scroll bar's unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "render/table_output.h"
#include "support/case_names.h"
#include "support/procedural_source.h"

namespace spectrum {
namespace {

// 3,000,000,000 is above the largest signed 32-bit value, 2,147,483,647, so every expected range
// below reaches past where a signed 32-bit column index would wrap.
constexpr std::int64_t kCount = 3'000'000'000;  // at 64 points and shift /64, as many columns

// One row of the table: the zoom, the view's width in pixels and its position go in, and the
// half-open range of columns the view must cover comes out.
struct ViewPositionCase {
  const char* name;
  ZoomLevel zoom;
  std::int32_t width;
  std::int64_t position;
  ColumnRange columns;
};

class ViewPositionPast32Bits : public testing::TestWithParam<ViewPositionCase> {};

TEST_P(ViewPositionPast32Bits, CoversTheColumnsOfThePosition) {
  const ViewPositionCase& c = GetParam();
  const AnalysisSettings settings{64, 64};
  SignalStore store;
  store.samples = std::make_shared<testing_support::ProceduralSource>(kCount);
  store.sampleCount = kCount;
  store.sampleRate = 8000;
  store.fftSize = 64;
  store.shiftDivisor = 64;
  // The assert ties columns to samples one for one, so the expected ranges can be written directly
  // in samples and in kCount.
  store.columnCount = spectrogramFrameCount(kCount, settings);
  ASSERT_EQ(store.columnCount, kCount);
  RenderOptions options;
  options.zoom = c.zoom;
  options.view = ViewRequest{c.width, 32, c.position};
  EXPECT_EQ(tableColumns(options, store, settings), c.columns);
}

// ZoomedInPastTheEnd shows 200 / 4 = 50 columns at in(4), clamped to end at kCount.
// ZoomedOutInViewPixels starts at 700,000,000 × 4 = 2,800,000,000 at out(4), and its 200 pixels
// span 800 columns. A position of 2,500,000,001 gives the same range as 2,500,000,000, and Fitted
// ignores the position.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewPositionPast32Bits,
    testing::Values(
        ViewPositionCase{"OneToOne", ZoomLevel::out(1), 200, 2'500'000'000, {2'500'000'000, 2'500'000'200}},
        ViewPositionCase{"OneToOneBetweenTwoScrollValues", ZoomLevel::out(1), 200, 2'500'000'001,
                         {2'500'000'000, 2'500'000'200}},
        ViewPositionCase{"OneToOnePastTheEnd", ZoomLevel::out(1), 200, 9'000'000'000, {kCount - 200, kCount}},
        ViewPositionCase{"ZoomedInPastTheEnd", ZoomLevel::in(4), 200, 9'000'000'000, {kCount - 50, kCount}},
        ViewPositionCase{"ZoomedOutInViewPixels", ZoomLevel::out(4), 200, 700'000'000,
                         {2'800'000'000, 2'800'000'800}},
        ViewPositionCase{"Fitted", ZoomLevel::fit(), 200, 2'500'000'000, {0, kCount}}),
    testing_support::CaseName());

}  // namespace
}  // namespace spectrum
