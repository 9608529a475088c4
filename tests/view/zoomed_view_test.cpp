#include "view/zoomed_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/peak_columns.h"
#include "analysis/reference_spectrogram.h"
#include "analysis/tiled_spectrogram.h"
#include "view/cursor_readout.h"
#include "view/zoom_level.h"

namespace spectrum {
namespace {

// Noise at random loudness with a few loud clicks, so that a maximum differs from any one column.
std::vector<std::int16_t> clickySignal(std::int64_t count, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(static_cast<int>(generator() % 2001) - 1000);
  for (std::int64_t i = 0; i < count; i += 9973) samples[static_cast<std::size_t>(i)] = 32000;
  return samples;
}

GreyImage referenceImage(const SignalSpan& signal, const AnalysisSettings& settings) {
  GreyImage image(static_cast<std::int32_t>(spectrogramWidth(signal.count, settings)), settings.rows());
  paintSpectrogramFrames(signal, settings, image);
  return image;
}

// What the view must show, from the whole image: each view pixel's covered columns (maximum over
// them, row by row), then the vertical area averaging of a plain composition.
GreyImage referenceView(const GreyImage& whole, const ZoomGeometry& geometry, std::int64_t scrollValue,
                        std::int32_t width, std::int32_t height) {
  GreyImage columns(width, whole.height());
  for (std::int32_t x = 0; x < width; ++x) {
    const ColumnRange span = geometry.columnsAt(scrollValue, x);
    const std::int64_t end = std::min<std::int64_t>(span.end, whole.width());
    if (span.first >= end) continue;  // beyond the spectrogram: white
    for (std::int32_t r = 0; r < whole.height(); ++r) {
      std::uint8_t level = 0;
      for (std::int64_t c = span.first; c < end; ++c) level = std::max(level, whole.pixel(static_cast<std::int32_t>(c), r));
      columns.setPixel(x, r, level);
    }
  }
  GreyImage view(width, height);
  composeView(columns, 0, view);
  return view;
}

struct ZoomCase {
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
  if (c.lend) tiles.computeNow(0, whole.width());
  PeakColumns peaks(&tiles, std::size_t{16} << 20, 2);
  peaks.setAnalysis(signal, 1, c.settings);
  const std::int32_t value = std::min(c.scrollValue, geometry.scrollMaximum());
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
  EXPECT_TRUE(composer.pending().empty());
  EXPECT_EQ(view, referenceView(whole, geometry, value, c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ZoomedView,
    testing::Values(
        // 1:1 and zoomed in, a ragged end included
        ZoomCase{40'000, {256, 2}, ZoomLevel::out(1), 120, 70, 100, false},
        ZoomCase{40'000, {256, 2}, ZoomLevel::in(2), 121, 70, 250, false},
        ZoomCase{40'000, {256, 2}, ZoomLevel::in(8), 100, 130, 9999, false},
        ZoomCase{40'000, {128, 1}, ZoomLevel::in(4), 101, 64, 290, false},
        // zoomed out: ragged last pixel, a view wider than the overview, lent tiles
        ZoomCase{40'000, {256, 4}, ZoomLevel::out(2), 200, 90, 30, false},
        ZoomCase{40'000, {256, 4}, ZoomLevel::out(8), 90, 128, 1000, false},
        ZoomCase{40'001, {64, 1}, ZoomLevel::out(16), 40, 20, 0, true},
        ZoomCase{100'000, {512, 8}, ZoomLevel::out(1024), 30, 300, 0, false},
        ZoomCase{100'000, {512, 8}, ZoomLevel::out(4), 150, 200, 80, true},
        // the whole recording: more columns than pixels, as many, fewer, one
        ZoomCase{100'000, {512, 8}, ZoomLevel::fit(), 177, 100, 0, false},
        ZoomCase{100'000, {256, 1}, ZoomLevel::fit(), 391, 100, 0, true},
        ZoomCase{20'000, {256, 1}, ZoomLevel::fit(), 79, 50, 0, false},
        ZoomCase{20'000, {256, 1}, ZoomLevel::fit(), 300, 50, 0, false},
        ZoomCase{100, {256, 1}, ZoomLevel::fit(), 50, 40, 0, false},
        // frames past the image's last column: 79 frames, 77 columns
        ZoomCase{5000, {256, 4}, ZoomLevel::out(2), 50, 40, 0, false},
        ZoomCase{5000, {256, 4}, ZoomLevel::fit(), 30, 40, 0, false},
        ZoomCase{5000, {256, 4}, ZoomLevel::fit(), 78, 40, 0, false}));

// A coarser overview reduced from a finer one's cached tiles equals one computed from the columns.
TEST(PeakColumns, ReducedLevelsEqualComputedOnes) {
  const std::vector<std::int16_t> samples = clickySignal(300'000, 3);
  const SignalSpan signal{samples.data(), 300'000};
  const AnalysisSettings settings{256, 2};
  const std::int64_t columns = spectrogramWidth(signal.count, settings);
  PeakColumns walked(nullptr, std::size_t{16} << 20, 2);
  PeakColumns reduced(nullptr, std::size_t{16} << 20, 2);
  walked.setAnalysis(signal, 1, settings);
  reduced.setAnalysis(signal, 1, settings);
  reduced.select({2, columns, 0});
  reduced.computeNow(0, columns);
  for (const std::int64_t k : {4, 8, 64, 1024}) {
    const PeakBins bins{k, columns, 0};
    walked.select(bins);
    reduced.select(bins);
    walked.computeNow(0, bins.pixelCount());
    reduced.computeNow(0, bins.pixelCount());
    std::vector<ColumnBlock> a;
    std::vector<ColumnBlock> b;
    walked.readColumns(0, bins.pixelCount(), a);
    reduced.readColumns(0, bins.pixelCount(), b);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (std::int32_t r = 0; r < settings.rows(); ++r) {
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
  const AnalysisSettings settings{64, 64};
  const GreyImage whole = referenceImage(signal, settings);
  ASSERT_GT(whole.width(), 1'000'000);
  const ZoomGeometry geometry(ZoomLevel::fit(), whole.width(), 1920);
  PeakColumns peaks(nullptr, std::size_t{16} << 20, 2);
  peaks.setAnalysis(signal, 1, settings);
  peaks.select(*geometry.overviewBins());
  peaks.computeNow(0, 1920);
  GreyImage view(1920, 32);
  ZoomedComposer composer;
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
  PeakColumns peaks(&tiles, std::size_t{1} << 20, 2);
  std::atomic<int> arrivals{0};
  peaks.setReadyCallback([&] { ++arrivals; });
  const SignalSpan a{first.data(), 200'000};
  const SignalSpan b{second.data(), 150'000};
  tiles.setAnalysis(a, 1, settings);
  peaks.setAnalysis(a, 1, settings);
  const std::int64_t columnsA = spectrogramFrameCount(a.count, settings);
  for (const std::int64_t k : {2, 8, 4, 64, 16}) {
    tiles.request(0, columnsA / 3);
    peaks.select({k, columnsA, 0});
    peaks.request(0, 400);
  }
  tiles.setAnalysis(b, 2, settings);
  peaks.setAnalysis(b, 2, settings);
  const ZoomGeometry geometry(ZoomLevel::fit(), spectrogramFrameCount(b.count, settings), 333);
  peaks.select(*geometry.overviewBins());
  peaks.computeNow(0, 333);
  GreyImage view(333, 50);
  ZoomedComposer composer;
  composer.compose(tiles, &peaks, geometry, 0, view);
  EXPECT_TRUE(composer.pending().empty());
  EXPECT_EQ(view, referenceView(referenceImage(b, settings), geometry, 0, 333, 50));
}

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

// With one column, every pixel of «Весь файл» shows it.
TEST(ZoomGeometry, OneColumnFillsTheFittedView) {
  const ZoomGeometry geometry(ZoomLevel::fit(), 1, 640);
  for (const std::int64_t x : {0, 1, 320, 639}) {
    EXPECT_EQ(geometry.columnsAt(0, x).first, 0);
    EXPECT_EQ(geometry.columnsAt(0, x).end, 1);
  }
  EXPECT_EQ(geometry.scrollMaximum(), 0);
  EXPECT_FALSE(geometry.overviewBins());
}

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
  for (std::int32_t from = 0; from < 14; ++from) {
    for (const std::int32_t to : {from - 1, from + 1}) {
      if (to < 0 || to > 13) continue;  // «Весь файл» has no scroll to keep anything with
      for (const std::int64_t x : {0, 1, 317, 639}) {
        const ZoomGeometry before(zoomOfItem(from), columns, width);
        const ZoomGeometry after(zoomOfItem(to), columns, width);
        const std::int32_t value = before.scrollMaximum() / 2;
        const std::int64_t column = before.columnsAt(value, x).first;
        const std::int32_t newValue = after.scrollValueFor(column, x);
        if (newValue == 0 || newValue == after.scrollMaximum()) continue;  // held by an end of the range
        ++kept;
        const ColumnRange span = after.columnsAt(newValue, x);
        EXPECT_TRUE(span.first <= column && column < span.end)
            << "item " << from << " -> " << to << " x " << x << " column " << column;
      }
    }
  }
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
    ZoomGeometry geometry(ZoomLevel::fit(), c.columns, c.width);
    std::int32_t value = 0;
    const std::int64_t aimed = geometry.columnsAt(value, c.x).first;
    std::optional<ZoomAnchor> anchor;
    for (std::int32_t item = 13; item >= 0; --item) {
      const std::int64_t column = anchoredColumn(anchor, geometry, value, c.x);
      geometry = ZoomGeometry(zoomOfItem(item), c.columns, c.width);
      value = geometry.scrollValueFor(column, c.x);
      anchor = ZoomAnchor{column, c.x, value, geometry.zoom()};
      const ColumnRange span = geometry.columnsAt(value, c.x);
      if (item <= kOneToOneItem) {
        EXPECT_TRUE(span.first <= aimed && aimed < span.end) << c.columns << " item " << item;
      }
    }
  }
}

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
    EXPECT_EQ(zoomStep(c.from, c.steps, c.columns, 640), c.to) << c.columns << " " << c.steps;
  }
}

// The playback line's pixel: the first pixel covering the column, found back from columnsAt.
TEST(ZoomGeometry, PixelOfAColumnIsTheFirstThatCoversIt) {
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
    if (c.x) {
      const ColumnRange span = geometry.columnsAt(c.value, *c.x);
      EXPECT_TRUE(span.first <= c.column && c.column < span.end) << c.column;
    }
  }
}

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
  for (std::int32_t i = 0; i < 15; ++i) EXPECT_EQ(itemOfZoom(zoomOfItem(i)), i);
  const struct {
    const char* text;
    std::optional<ZoomLevel> zoom;
  } cases[] = {{"8x", ZoomLevel::in(8)},   {"2x", ZoomLevel::in(2)},         {"1", ZoomLevel::out(1)},
               {"2", ZoomLevel::out(2)},   {"1024", ZoomLevel::out(1024)}, {"fit", ZoomLevel::fit()},
               {"3", std::nullopt},        {"16x", std::nullopt},          {"2048", std::nullopt},
               {"", std::nullopt},         {"Fit", std::nullopt},          {"1x", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(parseZoomArgument(c.text), c.zoom) << c.text;
}

}  // namespace
}  // namespace spectrum
