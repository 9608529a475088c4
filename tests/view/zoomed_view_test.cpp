/*
 * Checks that the zoomed view composer, reading a tiled spectrogram and a peak-column cache,
 * paints the same pixels as a reference view built from the whole 1:1 image. Each case makes a
 * clicky signal and derives the zoom geometry. It then computes just the columns the composer will
 * read: through the peak cache when the geometry offers overview bins, and straight from the tiles
 * otherwise. Last it composes the view and expects no pending work. Cases cover 1:1, zoomed in,
 * zoomed out and fit, with scrolling past the end and frames beyond the image's last column.
 */
#include "view/zoomed_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/peak_columns.h"
#include "analysis/tiled_spectrogram.h"
#include "support/case_names.h"
#include "support/zoom_references.h"
#include "view/zoom_level.h"

namespace spectrum {
namespace {

using testing_support::clickySignal;
using testing_support::referenceImage;
using testing_support::referenceView;

// One parameter set: signal length, analysis settings, zoom level, view size in pixels and a
// requested scroll value that is clamped to the geometry's maximum before use.
struct ZoomCase {
  const char* name;
  std::int64_t samples;
  AnalysisSettings settings;
  ZoomLevel zoom;
  std::int32_t width;
  std::int32_t height;
  std::int32_t scrollValue;
  bool lend;  // the tiled analysis has computed the view's columns at 1:1 first
};

class ZoomedView : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomedView, MatchesTheMaximumOverTheCoveredColumnsOfTheWholeImage) {
  const ZoomCase& c = GetParam();
  const std::vector<std::int16_t> samples = clickySignal(c.samples, 7);
  const SignalSpan signal{samples.data(), c.samples};
  const GreyImage whole = referenceImage(signal, c.settings);
  // As the window does, the geometry counts frames, which may reach past the image's columns.
  const ZoomGeometry geometry(c.zoom, spectrogramFrameCount(signal.count, c.settings), c.width);

  TiledSpectrogram tiles(std::size_t{64} << 20, 2);
  tiles.setAnalysis(signal, 1, c.settings);
  // With lend set, every column of the whole image is computed in the tiles before the peak cache
  // is built on those same tiles.
  if (c.lend) tiles.computeNow(0, whole.width());
  PeakColumns peaks(&tiles, std::size_t{16} << 20, 2);
  peaks.setAnalysis(signal, 1, c.settings);
  // Clamping lets a case such as In8ScrolledPastTheEnd ask for 9999 and still land on the last
  // valid scroll position.
  const std::int32_t value = std::min(c.scrollValue, geometry.scrollMaximum());
  // Overview bins mean the view reads zoomed-out peak columns, computed from the source position
  // across width columns. Otherwise the tiles are computed from the first pixel's first column to
  // the last pixel's end.
  if (const auto bins = geometry.overviewBins()) {
    peaks.select(*bins);
    const std::int64_t position = geometry.sourcePosition(value);
    peaks.computeNow(position, position + c.width);
  } else {
    const ColumnRange first = geometry.columnsAt(value, 0);
    tiles.computeNow(first.first, geometry.columnsAt(value, c.width - 1).end);
  }
  GreyImage view(c.width, c.height);
  ZoomedComposer composer;
  composer.compose(tiles, &peaks, geometry, value, view);
  // An empty pending list shows the computations above covered every column the composer asked
  // for.
  EXPECT_TRUE(composer.pending().empty());
  EXPECT_EQ(view, referenceView(whole, geometry, value, c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ZoomedView,
    testing::Values(
        // 1:1 and zoomed in, a ragged end included
        ZoomCase{"OneToOne", 40'000, {256, 2}, ZoomLevel::out(1), 120, 70, 100, false},
        ZoomCase{"In2OddWidth", 40'000, {256, 2}, ZoomLevel::in(2), 121, 70, 250, false},
        ZoomCase{"In8ScrolledPastTheEnd", 40'000, {256, 2}, ZoomLevel::in(8), 100, 130, 9999, false},
        ZoomCase{"In4Hop128", 40'000, {128, 1}, ZoomLevel::in(4), 101, 64, 290, false},
        // zoomed out: ragged last pixel, a view wider than the overview, lent tiles
        ZoomCase{"Out2RaggedLastPixel", 40'000, {256, 4}, ZoomLevel::out(2), 200, 90, 30, false},
        ZoomCase{"Out8Scrolled", 40'000, {256, 4}, ZoomLevel::out(8), 90, 128, 1000, false},
        ZoomCase{"Out16LentTiles", 40'001, {64, 1}, ZoomLevel::out(16), 40, 20, 0, true},
        ZoomCase{"Out1024WiderThanTheOverview", 100'000, {512, 8}, ZoomLevel::out(1024), 30, 300, 0, false},
        ZoomCase{"Out4LentTiles", 100'000, {512, 8}, ZoomLevel::out(4), 150, 200, 80, true},
        // the whole recording: more columns than pixels, as many, fewer, one
        ZoomCase{"FitMoreColumnsThanPixels", 100'000, {512, 8}, ZoomLevel::fit(), 177, 100, 0, false},
        ZoomCase{"FitAsManyColumnsAsPixelsLent", 100'000, {256, 1}, ZoomLevel::fit(), 391, 100, 0, true},
        ZoomCase{"FitAsManyColumnsAsPixels", 20'000, {256, 1}, ZoomLevel::fit(), 79, 50, 0, false},
        ZoomCase{"FitFewerColumnsThanPixels", 20'000, {256, 1}, ZoomLevel::fit(), 300, 50, 0, false},
        ZoomCase{"FitOneColumn", 100, {256, 1}, ZoomLevel::fit(), 50, 40, 0, false},
        // frames past the image's last column: 79 frames, 77 columns
        ZoomCase{"FramesPastTheImageOut2", 5000, {256, 4}, ZoomLevel::out(2), 50, 40, 0, false},
        ZoomCase{"FramesPastTheImageFitNarrow", 5000, {256, 4}, ZoomLevel::fit(), 30, 40, 0, false},
        ZoomCase{"FramesPastTheImageFitWide", 5000, {256, 4}, ZoomLevel::fit(), 78, 40, 0, false}),
    testing_support::CaseName());

}  // namespace
}  // namespace spectrum
