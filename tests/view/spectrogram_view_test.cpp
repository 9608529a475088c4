/*
 * Runs SpectrogramView on seeded test signals and compares what it draws into the store's
 * viewImage with independently built reference pictures. Each test loads a SignalStore, calls
 * makeFFT, optionally zoomTo, then computeNow and compose with a scroll value. The suites cover
 * pixels at several zooms, partial results before computing, which requests start a new analysis,
 * a look change that redraws from cached tiles, the marker, the readout input and playback
 * following. Pixels are compared one by one, stopping at the first difference.
 */
#include "view/spectrogram_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/reference_spectrogram.h"
#include "analysis/spectrogram_builder.h"
#include "support/store_samples.h"
#include "support/zoom_references.h"

namespace spectrum {
namespace {

using testing_support::referenceView;
using testing_support::putSamples;

constexpr std::int32_t kRate = 8000;
constexpr std::size_t kCacheBytes = std::size_t{64} << 20;
constexpr std::int32_t kThreads = 2;

// Noise at random loudness with a few loud clicks, so that an overview's maximum differs from any
// one column it covers.
SignalStore loadedStore(std::int64_t count) {
  SignalStore store;
  // A fixed seed gives every run the same samples, so the view and the reference builder see the
  // same data.
  std::mt19937 generator(7);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(static_cast<int>(generator() % 2001) - 1000);
  // Samples 0, 9973, 19 946 and so on become 32000, the loud clicks.
  for (std::int64_t i = 0; i < count; i += 9973) samples[static_cast<std::size_t>(i)] = 32000;
  putSamples(store, std::move(samples));
  store.sampleRate = kRate;
  store.signalGeneration = 1;
  return store;
}

// Builds the whole picture, every column, as the reference builder computes it from the store's
// samples.
GreyImage referenceImage(const SignalStore& store, const AnalysisSettings& settings) {
  return testing_support::referenceImage(signalSpanOf(store), settings);
}

void expectSameImage(const GreyImage& actual, const GreyImage& expected) {
  // Sizes are checked first so the pixel loop reads neither image out of range.
  ASSERT_EQ(actual.width(), expected.width());
  ASSERT_EQ(actual.height(), expected.height());
  for (std::int32_t y = 0; y < expected.height(); ++y) {
    for (std::int32_t x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
    }
  }
}

struct ComposeCase {
  const char* name;
  ZoomLevel zoom;
  std::int32_t scrollValue;  // clamped into the scroll range, as a scroll bar does
  std::int32_t width;
  std::int32_t height;
};

class ComposedView : public testing::TestWithParam<ComposeCase> {};

// 60 000 samples at 256 points and shift /2: 469 columns.
TEST_P(ComposedView, ShowsTheReferenceBuildersPixelsOnceComputed) {
  const ComposeCase& c = GetParam();
  const SignalStore loaded = loadedStore(60000);
  const AnalysisSettings settings{256, 2};
  const GreyImage reference = referenceImage(loaded, settings);
  // The samples in memory, and read by copy as from a file.
  for (const bool readByCopy : {false, true}) {
    SignalStore store = loaded;
    // The values stay the same but are served through a source that copies on read, so both ways
    // into the samples are compared.
    if (readByCopy) store.samples = testing_support::sourceReadByCopy(testing_support::storedSamples(loaded));
    SpectrogramView view(store, kCacheBytes, kThreads);
    view.makeFFT(settings, c.width, c.height);
    view.zoomTo(c.zoom, 0, 0);
    const std::int32_t scrollValue = std::min(c.scrollValue, view.geometry().scrollMaximum());
    // Calling computeNow before compose leaves nothing pending, so there is no placeholder grey
    // and no progress text.
    view.computeNow(scrollValue);
    const ViewComposition composition = view.compose(scrollValue, store.viewImage);
    EXPECT_TRUE(composition.pending.empty());
    EXPECT_TRUE(view.complete());
    EXPECT_TRUE(progressForms(composition).empty());
    SCOPED_TRACE(readByCopy ? "read by copy" : "in memory");
    // referenceView takes from the full reference the part the view's geometry shows at this
    // scroll value and size.
    expectSameImage(store.viewImage, referenceView(reference, view.geometry(), scrollValue, c.width, c.height));
  }
}

// With 469 columns, out(16) gives fewer pixels of picture than the 64-pixel width, and fit()
// squeezes 469 columns into 100 pixels or spreads them over 700.
INSTANTIATE_TEST_SUITE_P(
    Zooms, ComposedView,
    testing::Values(ComposeCase{"OneToOne", ZoomLevel::out(1), 40, 120, 50},
                    ComposeCase{"OneToOneAtTheEnd", ZoomLevel::out(1), 400, 120, 50},
                    ComposeCase{"ZoomedInTwice", ZoomLevel::in(2), 33, 97, 64},
                    ComposeCase{"ZoomedOutByFour", ZoomLevel::out(4), 7, 60, 40},
                    ComposeCase{"ZoomedOutWiderThanTheOverview", ZoomLevel::out(16), 0, 64, 128},
                    ComposeCase{"FittedIntoFewerPixels", ZoomLevel::fit(), 0, 100, 30},
                    ComposeCase{"FittedIntoMorePixels", ZoomLevel::fit(), 0, 700, 30}),
    [](const testing::TestParamInfo<ComposeCase>& info) { return std::string(info.param.name); });

TEST(SpectrogramView, ShowsWhatIsReadyAndComputeNowCompletesTheRest) {
  SignalStore store = loadedStore(100000);
  // 4096 points at shift 64 are frames 64 samples apart, about 1563 large transforms. The first
  // compose may therefore find some not yet done, and the checks below hold either way.
  const AnalysisSettings settings{4096, 64};
  SpectrogramView view(store, kCacheBytes, kThreads);
  view.makeFFT(settings, 300, 80);
  // No computeNow runs before this compose, so it draws only what is ready.
  const ViewComposition first = view.compose(0, store.viewImage);
  const GreyImage expected = referenceView(referenceImage(store, settings), view.geometry(), 0, 300, 80);
  // Whatever was ready is final; the rest is left at the placeholder's grey and listed.
  for (std::int32_t x = 0; x < 300; ++x) {
    const bool pending = std::any_of(first.pending.begin(), first.pending.end(),
                                     [x](const ViewColumns& columns) { return x >= columns.first && x < columns.end; });
    for (std::int32_t y = 0; y < 80; ++y) {
      ASSERT_EQ(store.viewImage.pixel(x, y), pending ? kNotReady : expected.pixel(x, y)) << x << ", " << y;
    }
  }
  if (!first.pending.empty()) {
    EXPECT_FALSE(view.complete());
    ASSERT_FALSE(progressForms(first).empty());
    // rfind with position 0 tests that the first form starts with the column-computing label.
    EXPECT_EQ(progressForms(first).front().rfind("Расчёт: ", 0), 0U);
  }

  view.computeNow(0);
  const ViewComposition second = view.compose(0, store.viewImage);
  EXPECT_TRUE(second.pending.empty());
  EXPECT_TRUE(view.complete());
  expectSameImage(store.viewImage, expected);
}

TEST(SpectrogramView, AnotherSizeOrShiftStartsOneAnalysisAndAnotherViewSizeNone) {
  SignalStore store = loadedStore(60000);
  SpectrogramView view(store, kCacheBytes, kThreads);
  BuildRequest request{"512", 0, 200, 100};
  EXPECT_TRUE(view.makeFFT(request));
  view.compose(0, store.viewImage);
  // analysesStarted is read only after compose, and each later step compares it with this
  // baseline.
  const std::uint64_t started = view.analysesStarted();

  request.fftSizeText = "1024";
  EXPECT_TRUE(view.makeFFT(request));
  EXPECT_FALSE(view.makeFFT(request));  // the same request again builds nothing
  view.compose(0, store.viewImage);
  view.compose(0, store.viewImage);
  EXPECT_EQ(view.analysesStarted(), started + 1);

  request.shiftIndex = 2;
  view.makeFFT(request);
  view.compose(0, store.viewImage);
  EXPECT_EQ(view.analysesStarted(), started + 2);

  // A new view image, but the same columns.
  request.viewWidth = 300;
  // A width change still reports a change, but the columns stay the same, so no analysis starts;
  // the view image takes the new width at compose.
  EXPECT_TRUE(view.makeFFT(request));
  view.compose(0, store.viewImage);
  EXPECT_EQ(view.viewWidth(), 300);
  EXPECT_EQ(store.viewImage.width(), 300);
  EXPECT_EQ(view.analysesStarted(), started + 2);
}

TEST(SpectrogramView, AnotherLookRedrawsWithoutATransform) {
  SignalStore store = loadedStore(60000);
  const AnalysisSettings settings{256, 1};
  SpectrogramView view(store, kCacheBytes, kThreads);
  view.makeFFT(settings, 150, 60);
  view.computeNow(10);
  view.compose(10, store.viewImage);
  const std::uint64_t computed = view.tiles().tilesComputed();

  ViewChoices look;
  look.levels = LevelMapping{LevelScale::kDecibel, 1, -80};
  look.band = FrequencyBand{500, 2000};
  view.setLook(look);
  const ViewComposition composition = view.compose(10, store.viewImage);
  EXPECT_TRUE(composition.pending.empty());
  EXPECT_EQ(view.tiles().tilesComputed(), computed);

  // An independent expectation: a TiledSpectrogram over the same samples with the new level
  // mapping, all columns computed, composed for the band's rows at scroll 10.
  TiledSpectrogram tiles(kCacheBytes, 1);
  tiles.setAnalysis(signalSpanOf(store), store.signalGeneration, settings);
  tiles.setLevelMapping(look.levels);
  tiles.computeNow(0, tiles.width());
  ViewComposer composer;
  composer.setRowBand(bandRows(look.band, kRate, settings.fftSize));
  GreyImage expected(150, 60);
  composer.compose(tiles, 10, expected);
  expectSameImage(store.viewImage, expected);
  // The band the view reports comes from the same bandRows selection at 8000 Hz and 256 points.
  EXPECT_EQ(view.shownBand(), shownFrequencies(bandRows(look.band, kRate, 256), kRate, 256));
}

struct MarkerCase {
  const char* name;
  ZoomLevel zoom;
  std::int32_t x;
  std::int32_t y;
  ViewPixel shown;  // where the cross stands
};

class Marker : public testing::TestWithParam<MarkerCase> {};

// 512 points, shift /2 at 8 kHz: a view of 128 rows shows 31.25 Hz a row; frames 256 samples apart.
TEST_P(Marker, StandsAtTheFrameAndFrequencyItWasSetOn) {
  const MarkerCase& c = GetParam();
  SignalStore store = loadedStore(200000);
  SpectrogramView view(store, kCacheBytes, kThreads);
  view.makeFFT(AnalysisSettings{512, 2}, 200, 128);
  view.zoomTo(c.zoom, 0, 0);
  const std::int32_t scrollValue = 3;
  // The readout input at pixel (x, y) with scroll 3 is what both setMarker and markerDistance
  // take.
  const ReadoutInput input = view.readoutInputAt(c.x, c.y, scrollValue, 1);
  ASSERT_TRUE(view.setMarker(input));
  // The marker's sample is the first column under the pixel times the hop of 256.
  EXPECT_EQ(view.marker()->sample, view.geometry().columnsAt(scrollValue, c.x).first * 256);
  EXPECT_EQ(view.markerInView(scrollValue), c.shown);
  const std::optional<SpectrogramView::MarkerDistance> distance = view.markerDistance(input);
  ASSERT_TRUE(distance);
  // Measured from the very input that set it, the marker is zero seconds and zero hertz away.
  EXPECT_EQ(distance->seconds, 0);
  EXPECT_EQ(distance->hertz, 0);

  // Another shift keeps it; another FFT size takes it away.
  view.makeFFT(AnalysisSettings{512, 4}, 200, 128);
  // It returns whether it removed the marker, which only the FFT size change below does.
  EXPECT_FALSE(view.dropStaleMarker());
  view.makeFFT(AnalysisSettings{1024, 4}, 200, 128);
  EXPECT_TRUE(view.dropStaleMarker());
  EXPECT_FALSE(view.marker());
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, Marker,
    testing::Values(MarkerCase{"OneToOne", ZoomLevel::out(1), 17, 40, {17, 40}},
                    // Zoomed in by 4, the cross stands in the middle of its column's 4 pixels.
                    MarkerCase{"ZoomedIn", ZoomLevel::in(4), 17, 40, {18, 40}},
                    MarkerCase{"ZoomedOut", ZoomLevel::out(8), 17, 100, {17, 100}}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

TEST(SpectrogramView, ReadoutAtAZoomTakesTheFirstColumnOfThePixel) {
  SignalStore store = loadedStore(200000);
  SpectrogramView view(store, kCacheBytes, kThreads);
  view.makeFFT(AnalysisSettings{512, 1}, 200, 100);
  // At 1:1, firstColumn is the scroll value and x is the pixel offset from it.
  EXPECT_EQ(view.readoutInputAt(10, 5, 7, 0).firstColumn, 7);
  EXPECT_EQ(view.readoutInputAt(10, 5, 7, 0).x, 10);
  view.zoomTo(ZoomLevel::out(4), 0, 0);
  const ReadoutInput input = view.readoutInputAt(10, 5, 7, 0);
  // Zoomed out by four, pixel 10 at scroll 7 stands for the columns from (7 + 10) × 4 = 68. x
  // becomes 0 because the pixel is folded into firstColumn.
  EXPECT_EQ(input.firstColumn, (7 + 10) * 4);
  EXPECT_EQ(input.x, 0);
  EXPECT_EQ(input.viewHeight, 100);
  EXPECT_EQ(input.sampleCount, 200000);
}

TEST(SpectrogramView, AZoomStepKeepsTheColumnUnderThePointer) {
  SignalStore store = loadedStore(400000);
  SpectrogramView view(store, kCacheBytes, kThreads);
  view.makeFFT(AnalysisSettings{256, 1}, 200, 100);  // 1563 columns
  // The column under pointer x 50 at scroll 500.
  const std::int64_t column = view.geometry().columnsAt(500, 50).first;
  // zoomTo takes the pointer's x and the current scroll value, and returns the scroll value that
  // keeps that column under the pointer.
  std::int32_t value = view.zoomTo(ZoomLevel::in(2), 50, 500);
  EXPECT_EQ(view.geometry().columnsAt(value, 50).first, column);
  value = view.zoomTo(ZoomLevel::out(4), 50, value);
  // Zoomed out by four, a pixel shows four columns, so the pointer holds the first of the anchor's
  // group, column / 4 × 4.
  EXPECT_EQ(view.geometry().columnsAt(value, 50).first, column / 4 * 4);
  // Back at 1:1 the anchor's own column returns under the pointer, not the first of its pixel.
  value = view.zoomTo(ZoomLevel::out(1), 50, value);
  EXPECT_EQ(view.geometry().columnsAt(value, 50).first, column);
}

TEST(SpectrogramView, PlaysFromTheLeftEdgeOrTheMarkerToTheLastColumnShown) {
  SignalStore store = loadedStore(100000);
  SpectrogramView view(store, kCacheBytes, kThreads);
  view.makeFFT(AnalysisSettings{512, 2}, 100, 64);  // frames 256 samples apart, 391 of them
  view.compose(10, store.viewImage);
  EXPECT_EQ(view.playStartColumn(10), 10);
  EXPECT_EQ(view.playSpan(10, 10), (PlaySpan{2560, 110 * 256}));
  // x 40 at scroll 10 sets the marker on column 50.
  ASSERT_TRUE(view.setMarker(view.readoutInputAt(40, 10, 10, 1)));
  EXPECT_EQ(view.playStartColumn(10), 50);
  EXPECT_EQ(view.playStartColumn(200), 200);  // the marker is off screen there

  // Half a second in (4000 samples, column 25 of the span from column 10), on screen.
  const PlaySpan span = view.playSpan(10, 10);
  PlaybackFollow follow = view.followPlayback(span, 500'000, 10);
  EXPECT_FALSE(follow.scrollValue);
  EXPECT_EQ(follow.line, 15);
  // Zoomed out by 2 the column of a sample that has left the screen comes to the left edge.
  view.zoomTo(ZoomLevel::out(2), 0, 10);
  follow = view.followPlayback(span, 2'000'000, 90);
  ASSERT_TRUE(follow.scrollValue);
  // 2 000 000 µs is 16 000 samples, so sample 18 560 lies in column 72, which is pixel 36 at
  // out(2). That is left of scroll 90, so the view moves there and the line stands at 0.
  EXPECT_EQ(*follow.scrollValue, (2560 + 16000) / 256 / 2);
  EXPECT_EQ(follow.line, 0);
}

}  // namespace
}  // namespace spectrum
