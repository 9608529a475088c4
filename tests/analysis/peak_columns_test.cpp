/*
 * Checks the overview of column peaks against results computed another way. An overview reduced
 * from a finer selection must match one computed from the columns directly. A fitted overview of a
 * million columns must compose into exactly the reference view. Selections, requests and a signal
 * switch issued while workers run must leave only the final result. Fitted bins must split the
 * columns into one contiguous, nonempty range per pixel.
 */
#include "analysis/peak_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "analysis/tiled_spectrogram.h"
#include "support/zoom_references.h"
#include "view/zoom_level.h"
#include "view/zoomed_view.h"

namespace spectrum {
namespace {

using testing_support::clickySignal;
using testing_support::referenceImage;
using testing_support::referenceView;

// A coarser overview reduced from a finer one's cached tiles equals one computed from the columns.
TEST(PeakColumns, ReducedLevelsEqualComputedOnes) {
  const std::vector<std::int16_t> samples = clickySignal(300'000, 3);
  const SignalSpan signal{samples.data(), 300'000};
  const AnalysisSettings settings{256, 2};
  const std::int64_t columns = spectrogramWidth(signal.count, settings);
  // Both instances get no tile cache, the same 16 << 20 capacity argument and two workers, so the
  // only difference between them is what has been selected and computed beforehand.
  PeakColumns walked(nullptr, std::size_t{16} << 20, 2);
  PeakColumns reduced(nullptr, std::size_t{16} << 20, 2);
  walked.setAnalysis(signal, 1, settings);
  reduced.setAnalysis(signal, 1, settings);
  // Computing the k = 2 selection over every column first leaves its output cached in reduced,
  // which is what the coarser selections below can be reduced from; walked never has a finer level
  // computed.
  reduced.select({2, columns, 0});
  reduced.computeNow(0, columns);
  for (const std::int64_t k : {4, 8, 64, 1024}) {
    const PeakBins bins{k, columns, 0};
    walked.select(bins);
    reduced.select(bins);
    // Both sides compute and then read the same pixel range, taken from the bins, so the block
    // lists can be compared one to one.
    walked.computeNow(0, bins.pixelCount());
    reduced.computeNow(0, bins.pixelCount());
    std::vector<ColumnBlock> a;
    std::vector<ColumnBlock> b;
    walked.readColumns(0, bins.pixelCount(), a);
    reduced.readColumns(0, bins.pixelCount(), b);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (std::int32_t r = 0; r < settings.rows(); ++r) {
        // Only the columnCount valid pixels of row r are compared; pixels beyond them within a
        // stride are not part of the result.
        ASSERT_TRUE(std::equal(a[i].pixels + r * a[i].stride, a[i].pixels + r * a[i].stride + a[i].columnCount,
                               b[i].pixels + r * b[i].stride))
            << "k " << k << " block " << i << " row " << r;
      }
    }
  }
}

// A million columns fitted into 1920 pixels: exact, without the whole image held by the overview.
TEST(PeakColumns, FitsAMillionColumns) {
  const std::vector<std::int16_t> samples = clickySignal(1'000'000, 11);
  const SignalSpan signal{samples.data(), 1'000'000};
  // FFT size 64 with divisor 64 gives a hop of one sample, so the million samples yield over a
  // million columns, each 32 rows high, matching the view's height.
  const AnalysisSettings settings{64, 64};
  const GreyImage whole = referenceImage(signal, settings);
  ASSERT_GT(whole.width(), 1'000'000);
  // Fitting the whole width into 1920 pixels is what gives this geometry overview bins, which the
  // overview is then told to use.
  const ZoomGeometry geometry(ZoomLevel::fit(), whole.width(), 1920);
  PeakColumns peaks(nullptr, std::size_t{16} << 20, 2);
  peaks.setAnalysis(signal, 1, settings);
  peaks.select(*geometry.overviewBins());
  peaks.computeNow(0, 1920);
  GreyImage view(1920, 32);
  ZoomedComposer composer;
  // tiles is given no signal here, so the match with referenceView shows the fitted view comes
  // from the overview.
  TiledSpectrogram tiles(1 << 20, 1);
  composer.compose(tiles, &peaks, geometry, 0, view);
  EXPECT_EQ(view, referenceView(whole, geometry, 0, 1920, 32));
}

// Selections, requests and a new signal in quick succession while workers run: what comes out at
// the end is the last overview of the last signal, exact, with nothing of what was cancelled.
TEST(PeakColumnsConcurrency, LastRequestWinsAndNothingStaleIsShown) {
  const std::vector<std::int16_t> first = clickySignal(200'000, 21);
  const std::vector<std::int16_t> second = clickySignal(150'000, 22);
  const AnalysisSettings settings{128, 4};
  TiledSpectrogram tiles(std::size_t{8} << 20, 2);
  // Unlike the tests above, the overview is handed the tile cache, with a much smaller capacity
  // argument than the cache's own.
  PeakColumns peaks(&tiles, std::size_t{1} << 20, 2);
  std::atomic<int> arrivals{0};
  // Ready notifications may arrive from worker threads, hence the atomic counter.
  peaks.setReadyCallback([&] { ++arrivals; });
  const SignalSpan a{first.data(), 200'000};
  const SignalSpan b{second.data(), 150'000};
  tiles.setAnalysis(a, 1, settings);
  peaks.setAnalysis(a, 1, settings);
  const std::int64_t columnsA = spectrogramFrameCount(a.count, settings);
  // Five selections in non-monotonic order, each followed by requests that are never awaited,
  // leave work queued and in flight when the signal changes.
  for (const std::int64_t k : {2, 8, 4, 64, 16}) {
    tiles.request(0, columnsA / 3);
    peaks.select({k, columnsA, 0});
    peaks.request(0, 400);
  }
  // Both objects switch to signal b with a new second argument; everything still pending for
  // signal a must then stay out of the result.
  tiles.setAnalysis(b, 2, settings);
  peaks.setAnalysis(b, 2, settings);
  const ZoomGeometry geometry(ZoomLevel::fit(), spectrogramFrameCount(b.count, settings), 333);
  peaks.select(*geometry.overviewBins());
  peaks.computeNow(0, 333);
  GreyImage view(333, 50);
  ZoomedComposer composer;
  composer.compose(tiles, &peaks, geometry, 0, view);
  // An empty pending list means the composer needs nothing further for this view, so the
  // comparison below is of a finished image.
  EXPECT_TRUE(composer.pending().empty());
  EXPECT_EQ(view, referenceView(referenceImage(b, settings), geometry, 0, 333, 50));
}

// Fitted bins (first value zero, pixel width given) must partition [0, columns): each pixel starts
// where the previous one ended, covers at least one column, and the last ends at columns.
TEST(PeakBins, FittedPixelsCoverEveryColumnOnce) {
  const struct {
    std::int64_t columns;
    std::int32_t width;
  } cases[] = {{1, 1}, {1'000'000, 1920}, {1921, 1920}, {3841, 1920}, {337'501, 640}, {2'097'153, 1920}};
  for (const auto& c : cases) {
    const PeakBins bins{0, c.columns, c.width};
    std::int64_t next = 0;
    for (std::int64_t x = 0; x < c.width; ++x) {
      ASSERT_EQ(bins.first(x), next) << c.columns << " x " << x;
      ASSERT_GT(bins.end(x), bins.first(x)) << c.columns << " x " << x;
      next = bins.end(x);
    }
    EXPECT_EQ(next, c.columns);
  }
}

}  // namespace
}  // namespace spectrum
