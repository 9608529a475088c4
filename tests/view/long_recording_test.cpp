// A recording of more columns than a 32-bit scroll bar counts: 3e9 samples at 8 kHz, 64 points
// and shift /64 (a hop of one sample), read from a source that makes its samples up as asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_settings.h"
#include "support/case_names.h"
#include "support/procedural_source.h"
#include "support/zoom_references.h"
#include "view/cursor_readout.h"
#include "view/go_to_time.h"
#include "view/level_readout.h"
#include "view/spectrogram_view.h"

namespace spectrum {
namespace {

using testing_support::ProceduralSource;

constexpr std::int64_t kCount = 3'000'000'000;
constexpr std::int32_t kRate = 8000;
constexpr std::int32_t kWidth = 200;
constexpr std::int32_t kRows = 32;  // the view as high as the spectrogram: one row per bin row
constexpr std::int32_t kShiftIndex = 6;
const AnalysisSettings kSettings{64, 64};
// The samples at the end that the reference is computed on.
constexpr std::int64_t kSegmentFirst = kCount - 1000;

SignalStore longStore() {
  SignalStore store;
  store.samples = std::make_shared<ProceduralSource>(kCount);
  store.sampleCount = kCount;
  store.sampleRate = kRate;
  store.signalGeneration = 1;
  return store;
}

// The reference builder's image of the last samples (and the zeros after them): its column j is
// the recording's column kSegmentFirst + j, the hop being one sample.
const GreyImage& endReference() {
  static const GreyImage image = [] {
    static const std::vector<std::int16_t> samples =
        testing_support::samplesOf(ProceduralSource(kCount), kSegmentFirst, kCount - kSegmentFirst + 64);
    return testing_support::referenceImage(SignalSpan(samples.data(), static_cast<std::int64_t>(samples.size())),
                                           kSettings);
  }();
  return image;
}

// Each view pixel shows the column columnAt(x) of the end, row for row.
template <class ColumnAt>
void expectEndColumns(const GreyImage& view, ColumnAt columnAt) {
  const GreyImage& reference = endReference();
  for (std::int32_t x = 0; x < view.width(); ++x) {
    const std::int64_t column = columnAt(x);
    ASSERT_GE(column, kSegmentFirst);
    ASSERT_LT(column, kCount);
    for (std::int32_t y = 0; y < view.height(); ++y) {
      ASSERT_EQ(view.pixel(x, y), reference.pixel(static_cast<std::int32_t>(column - kSegmentFirst), y))
          << "column " << column << " row " << y;
    }
  }
}

class LongRecording : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view_.makeFFT(kSettings, kWidth, kRows));
    ASSERT_EQ(store_.columnCount, kCount);
  }

  std::int32_t composeAt(std::int32_t value) {
    view_.computeNow(value);
    const ViewComposition composition = view_.compose(value, store_.viewImage);
    EXPECT_TRUE(composition.pending.empty());
    return value;
  }

  SignalStore store_ = longStore();
  SpectrogramView view_{store_, std::size_t{64} << 20, 2};
};

TEST_F(LongRecording, TheEndOfTheScrollRangeShowsTheLastColumns) {
  const ZoomGeometry geometry = view_.geometry();
  EXPECT_EQ(geometry.scrollUnit(), 2);
  const std::int32_t end = composeAt(geometry.scrollMaximum());
  EXPECT_EQ(view_.columnsShown(end), (ColumnRange{kCount - kWidth, kCount}));
  expectEndColumns(store_.viewImage, [](std::int32_t x) { return kCount - kWidth + x; });
}

TEST_F(LongRecording, ReadoutsAtTheEndGiveTheTimeAndFrameOfTheirColumn) {
  const std::int32_t end = composeAt(view_.geometry().scrollMaximum());
  for (const std::int32_t x : {0, 77, kWidth - 1}) {
    const std::int64_t column = kCount - kWidth + x;
    const ReadoutInput input = view_.readoutInputAt(x, 5, end, kShiftIndex);
    EXPECT_EQ(input.firstColumn + input.x, column);
    ReadoutInput expected = input;
    expected.firstColumn = column;
    expected.x = 0;
    EXPECT_EQ(cursorReadout(input, ",").time, cursorReadout(expected, ",").time);
    const std::optional<CellReading> cell =
        view_.cellAt(x, 5, end, store_.viewImage, [](std::uint64_t, const CellReading&) {});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame, column);
    EXPECT_NE(levelReadoutText(*cell, ",").find("кадр " + std::to_string(column)), std::string::npos);
  }
  // 2 999 999 999 samples at 8 kHz.
  EXPECT_EQ(cursorReadout(view_.readoutInputAt(kWidth - 1, 5, end, kShiftIndex), ",").time, "Время: 375000 c");
}

TEST_F(LongRecording, GoingToATimeNearTheEndShowsItsColumnAtTheLeftEdge) {
  const GoToTimeAnswer answer = columnOfTimeText("374999,95", ",", kCount, kRate, 1);
  ASSERT_EQ(answer.column, 2'999'999'600);
  const std::int32_t value = composeAt(view_.geometry().scrollValueFor(answer.column, 0));
  const std::int64_t left = view_.leftColumn(value);
  // Within one scroll unit (two columns) right of the edge.
  EXPECT_LE(left, answer.column);
  EXPECT_LT(answer.column - left, 2);
  expectEndColumns(store_.viewImage, [left](std::int32_t x) { return left + x; });
}

TEST_F(LongRecording, ZoomingInAtTheEndKeepsTheColumnUnderThePointer) {
  const std::int32_t end = composeAt(view_.geometry().scrollMaximum());
  const std::int64_t x = 150;
  const std::int64_t column = view_.geometry().columnsAt(end, x).first;
  const std::int32_t zoomed = composeAt(view_.zoomTo(ZoomLevel::in(2), x, end));
  const ZoomGeometry geometry = view_.geometry();
  const std::int64_t under = geometry.columnsAt(zoomed, x).first;
  EXPECT_LE(under, column);
  EXPECT_LT(column - under, geometry.scrollUnit());
  const std::int64_t first = geometry.columnsAt(zoomed, 0).first;
  expectEndColumns(store_.viewImage, [first](std::int32_t px) { return first + px / 2; });
  // And back: 1:1 about the same pixel aims at the same column.
  const std::int32_t back = view_.zoomTo(ZoomLevel::out(1), x, zoomed);
  EXPECT_EQ(back, end);
}

TEST_F(LongRecording, TheMarkerSetAtTheEndStandsOnItsColumn) {
  const std::int32_t end = composeAt(view_.geometry().scrollMaximum());
  ASSERT_TRUE(view_.setMarker(view_.readoutInputAt(123, 10, end, kShiftIndex)));
  EXPECT_EQ(view_.markerColumn(), kCount - kWidth + 123);
  const std::optional<ViewPixel> pixel = view_.markerInView(end);
  ASSERT_TRUE(pixel);
  EXPECT_EQ(pixel->x, 123);
  EXPECT_EQ(view_.playStartColumn(end), kCount - kWidth + 123);
  EXPECT_EQ(view_.playSpan(kCount - kWidth + 123, end), (PlaySpan{kCount - kWidth + 123, kCount}));
}

TEST_F(LongRecording, PlaybackFollowingPastTheViewBringsTheColumnToTheLeftEdge) {
  const std::int32_t middle = view_.geometry().scrollMaximum() / 2;
  const std::int64_t left = view_.leftColumn(middle);
  const PlaySpan span = view_.playSpan(left, middle);
  ASSERT_EQ(span, (PlaySpan{left, left + kWidth}));
  // 150 samples in: on screen, at its pixel.
  const PlaybackFollow within = view_.followPlayback(span, 150 * 1'000'000 / kRate, middle);
  EXPECT_FALSE(within.scrollValue);
  EXPECT_EQ(within.line, 150);
  // Past the right edge (the span of a wider view): scrolled so that it stands at the left edge, or
  // a column right of it.
  const PlaySpan longer{left, left + 10 * kWidth};
  const PlaybackFollow past = view_.followPlayback(longer, 250 * 1'000'000 / kRate, middle);
  ASSERT_TRUE(past.scrollValue);
  EXPECT_LE(view_.leftColumn(*past.scrollValue), left + 250);
  ASSERT_TRUE(past.line);
  EXPECT_LT(*past.line, 2);
  EXPECT_EQ(view_.leftColumn(*past.scrollValue) + *past.line, left + 250);
}

}  // namespace
}  // namespace spectrum
