/*
 * Checks the arithmetic that links playback to the view: the samples played from a start column to
 * the last column shown, the sample heard after some elapsed time, the column holding a sample,
 * and where the playhead line stands or the view scrolls to. Three table-driven parameterized
 * suites name their cases through CaseName. Their tables mix ordinary values with empty inputs,
 * which expect no result, and with values at the int32 limit, which expect exact answers.
 */
#include "view/playback_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "support/case_names.h"

namespace spectrum {
namespace {

// Cases built on the int32 maximum check that sums and products past 32 bits still give exact
// answers.
constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

struct SpanCase {
  const char* name;
  // A start column left of the view still starts the span: column 2 plays from 512 though the view
  // starts at 10. At or past the view's end, or when negative, the span is empty.
  std::int64_t startColumn;
  std::int64_t firstShown;
  std::int64_t shownCount;
  std::int64_t hop;
  std::int64_t frameCount;
  // The span's end is cut to this: columns 300..399 at hop 256 would end at 102 400.
  std::int64_t sampleCount;
  // The span starts at startColumn × hop and ends at the first sample of the column after the last
  // one shown, so columns 10..109 give 2560 up to 28 160.
  PlaySpan span;
};

class VisibleSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(VisibleSpan, RunsFromTheStartColumnToTheViewsLastColumn) {
  const SpanCase& c = GetParam();
  EXPECT_EQ(visiblePlaySpan(c.startColumn, c.firstShown, c.shownCount, c.hop, c.frameCount, c.sampleCount), c.span);
}

// 100 000 samples at hop 256: columns 0 .. 390, the last one starting at sample 99 840.
INSTANTIATE_TEST_SUITE_P(
    Table, VisibleSpan,
    testing::Values(SpanCase{"FromTheLeftEdge", 10, 10, 100, 256, 391, 100000, {2560, 110 * 256}},
                    SpanCase{"TheLastColumnReachesTheSignalsEnd", 300, 300, 100, 256, 391, 100000, {76800, 100000}},
                    SpanCase{"AViewWiderThanTheSpectrogram", 0, 0, 640, 512, 6, 2600, {0, 2600}},
                    SpanCase{"AMarkerInsideTheView", 50, 10, 100, 256, 391, 100000, {50 * 256, 110 * 256}},
                    SpanCase{"AMarkerLeftOfTheView", 2, 10, 100, 256, 391, 100000, {512, 110 * 256}},
                    SpanCase{"AMarkerOnTheLastColumn", 109, 10, 100, 256, 391, 100000, {109 * 256, 110 * 256}},
                    SpanCase{"AMarkerRightOfTheView", 110, 10, 100, 256, 391, 100000, {}},
                    SpanCase{"ShiftedFrames", 4, 4, 3, 64, 1000, 64000, {256, 448}},
                    SpanCase{"NoSignal", 0, 0, 640, 512, 0, 0, {}},
                    SpanCase{"NoView", 0, 0, 0, 512, 10, 5120, {}},
                    SpanCase{"NoAnalysis", 0, 0, 640, 0, 10, 5120, {}},
                    SpanCase{"NegativeStart", -1, 0, 640, 512, 10, 5120, {}},
                    SpanCase{"FarRightWithoutOverflow", kLargest - 1, kLargest - 1, kLargest, 1, kLargest, kLargest,
                             {kLargest - 1, kLargest}},
                    SpanCase{"ColumnsPast32Bits", 5'000'000'000, 4'999'999'990, 100, 64, 6'000'000'000,
                             384'000'000'000, {320'000'000'000, 5'000'000'090 * 64}}),
    testing_support::CaseName());

// The expected sample is the span's start plus the whole samples elapsed at rate, kept between the
// start and the last sample, end − 1.
struct TimeCase {
  const char* name;
  PlaySpan span;
  // 124 µs at 8000 Hz is 0.992 of a sample, so the result stays at the start; negative times also
  // count as the start.
  std::int64_t microseconds;
  std::int32_t rate;
  std::int64_t sample;
};

class HeardSample : public testing::TestWithParam<TimeCase> {};

TEST_P(HeardSample, CountsFromTheSpansStartAndStopsAtItsLastSample) {
  const TimeCase& c = GetParam();
  EXPECT_EQ(sampleAtTime(c.span, c.microseconds, c.rate), c.sample);
}

// 999 999 µs × 2 147 483 647 / 10^6 = 2 147 481 499.5 is floored. int64 max times the rate fits no
// 64-bit integer, yet it still gives the span's last sample.
INSTANTIATE_TEST_SUITE_P(
    Table, HeardSample,
    testing::Values(TimeCase{"AtTheStart", {1000, 50000}, 0, 8000, 1000},
                    TimeCase{"AfterAQuarterSecond", {1000, 50000}, 250000, 8000, 3000},
                    TimeCase{"PartsOfASampleAreNotYetHeard", {0, 50000}, 124, 8000, 0},
                    TimeCase{"OneSampleAfterItsTime", {0, 50000}, 125, 8000, 1},
                    TimeCase{"SecondsAndTheirFraction", {0, 500000}, 3'000'125, 8000, 24001},
                    TimeCase{"NeverPastTheLastSample", {1000, 50000}, 60'000'000, 8000, 49999},
                    TimeCase{"BeforeTheStartCountsAsTheStart", {1000, 50000}, -5, 8000, 1000},
                    TimeCase{"AnOddRate", {0, 100000}, 1'000'000, 11025, 11025},
                    TimeCase{"TheLongestSignalAtTheHighestRate", {0, kLargest}, 999'999, kLargest, 2147481499},
                    TimeCase{"AnAbsurdTimeWithoutOverflow", {0, kLargest}, std::numeric_limits<std::int64_t>::max(),
                             kLargest, kLargest - 1}),
    testing_support::CaseName());

TEST(PlaybackPosition, AColumnIsTheFrameStartingAtOrBeforeTheSample) {
  EXPECT_EQ(columnOfSample(0, 256), 0);
  EXPECT_EQ(columnOfSample(255, 256), 0);
  EXPECT_EQ(columnOfSample(256, 256), 1);
  EXPECT_EQ(columnOfSample(std::int64_t{kLargest} - 1, 1), kLargest - 1);
}

struct FollowCase {
  const char* name;
  std::int32_t column;
  std::int32_t scrollPosition;
  std::int32_t viewWidth;
  std::int32_t scrollMaximum;
  std::optional<std::int32_t> line;
  // This puts the column at the left edge once it has left the view, cut to scrollMaximum. It is
  // none while the line shows, or when the position would not change, as for column 5700 at scroll
  // 5000.
  std::optional<std::int32_t> followed;
};

class Following : public testing::TestWithParam<FollowCase> {};

TEST_P(Following, ShowsTheLineOnScreenAndScrollsItToTheLeftEdgeOnceItLeaves) {
  const FollowCase& c = GetParam();
  EXPECT_EQ(lineInView(c.column, c.scrollPosition, c.viewWidth), c.line);
  EXPECT_EQ(followedScrollPosition(c.column, c.scrollPosition, c.viewWidth, c.scrollMaximum), c.followed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Following,
    testing::Values(FollowCase{"AtTheLeftEdge", 100, 100, 640, 5000, 0, std::nullopt},
                    FollowCase{"AtTheRightEdge", 739, 100, 640, 5000, 639, std::nullopt},
                    FollowCase{"JustPastTheRightEdge", 740, 100, 640, 5000, std::nullopt, 740},
                    FollowCase{"LeftOfTheView", 99, 100, 640, 5000, std::nullopt, 99},
                    FollowCase{"FarAhead", 4000, 100, 640, 5000, std::nullopt, 4000},
                    FollowCase{"BeyondTheScrollRange", 5300, 100, 640, 5000, std::nullopt, 5000},
                    FollowCase{"AlreadyAsFarAsItGoes", 5700, 5000, 640, 5000, std::nullopt, std::nullopt},
                    FollowCase{"ANarrowView", 11, 10, 1, 90, std::nullopt, 11},
                    FollowCase{"NoView", 5, 5, 0, 0, std::nullopt, std::nullopt},
                    FollowCase{"AtTheLastPositionWithoutOverflow", kLargest - 1, kLargest - 1, kLargest, kLargest - 1, 0,
                               std::nullopt}),
    testing_support::CaseName());

}  // namespace
}  // namespace spectrum
