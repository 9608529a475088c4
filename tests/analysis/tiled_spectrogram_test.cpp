#include "analysis/tiled_spectrogram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "analysis/reference_spectrogram.h"
#include "view/view_composer.h"

namespace spectrum {
namespace {

std::vector<std::int16_t> randomSignal(std::int64_t count, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> uniform(-32768, 32767);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(uniform(generator) / (1 + static_cast<int>(generator() % 64)));
  return samples;
}

GreyImage referenceImage(const SignalSpan& signal, const AnalysisSettings& settings) {
  GreyImage image(static_cast<std::int32_t>(spectrogramWidth(signal.count, settings)), settings.rows());
  paintSpectrogramFrames(signal, settings, image);
  return image;
}

GreyImage composedFrom(const ColumnSource& source, std::int64_t position, std::int32_t width, std::int32_t height) {
  GreyImage view(width, height);
  composeView(source, position, view);
  return view;
}

// Views composed from tiles computed on demand against views of the whole reference image, over
// random signals, settings, view sizes, scroll positions and cache sizes, a cache smaller than one
// screen included. Each case composes several views in a row from the same source, as scrolling does.
TEST(TiledSpectrogram, ComposesTheSameViewsAsTheWholeImage) {
  struct Case {
    std::int64_t samples;
    AnalysisSettings settings;
    std::size_t cacheBytes;
  };
  const Case cases[] = {
      {0, {512, 1}, 1 << 20},            {63, {64, 1}, 1 << 20},          {4096, {4096, 64}, 1 << 20},
      {50'000, {64, 64}, 0},             {50'000, {128, 4}, 40'000},     {120'001, {256, 8}, std::size_t{256} << 20},
      {200'000, {1024, 16}, 300'000},    {90'000, {2048, 2}, 1 << 20},   {300'000, {4096, 32}, 2 << 20},
      {77'777, {512, 64}, 1},
  };
  std::mt19937 generator(5);
  std::uint32_t seed = 1;
  for (const Case& c : cases) {
    const std::vector<std::int16_t> samples = randomSignal(c.samples, seed++);
    const SignalSpan signal{samples.data(), c.samples};
    const GreyImage whole = referenceImage(signal, c.settings);
    TiledSpectrogram tiles(c.cacheBytes, 2);
    tiles.setAnalysis(signal, seed, c.settings);
    ASSERT_EQ(tiles.width(), whole.width());
    ASSERT_EQ(tiles.height(), whole.height());
    for (int view = 0; view < 6; ++view) {
      const std::int32_t width = std::uniform_int_distribution<std::int32_t>(1, 1500)(generator);
      const std::int32_t height = std::uniform_int_distribution<std::int32_t>(1, 700)(generator);
      const std::int64_t position = std::uniform_int_distribution<std::int64_t>(-50, whole.width() + 50)(generator);
      tiles.computeNow(position, position + width);
      const GreyImage expected = composedFrom(WholeImageSource(whole), position, width, height);
      ASSERT_TRUE(composedFrom(tiles, position, width, height) == expected)
          << c.samples << " samples, " << c.settings.fftSize << "/" << c.settings.shiftDivisor << ", cache "
          << c.cacheBytes << ", view " << width << "x" << height << "+" << position;
      EXPECT_LE(tiles.cache().bytes(), c.cacheBytes);
    }
  }
}

TEST(TiledSpectrogram, ColumnsNotComputedYetAreReportedPending) {
  const std::vector<std::int16_t> samples = randomSignal(100'000, 3);
  TiledSpectrogram tiles(1 << 20, 1);
  tiles.setAnalysis({samples.data(), 100'000}, 1, {64, 1});  // no request yet: nothing is computed
  GreyImage view(300, 10);
  ViewComposer composer;
  composer.compose(tiles, 100, view);
  EXPECT_EQ(composer.pending(), (std::vector<ViewColumns>{{0, 300}}));
  EXPECT_EQ(view.pixel(0, 0), kNotReady);
  tiles.computeNow(100, 400);
  composer.compose(tiles, 100, view);
  EXPECT_TRUE(composer.pending().empty());
}

// A resize, a repaint or a scroll within computed columns computes no tile again.
TEST(TiledSpectrogram, CachedTilesAreNeverComputedAgain) {
  const std::vector<std::int16_t> samples = randomSignal(400'000, 4);
  TiledSpectrogram tiles(std::size_t{64} << 20, 2);
  tiles.setAnalysis({samples.data(), 400'000}, 1, {256, 2});
  tiles.computeNow(0, 3000);
  const std::uint64_t computed = tiles.tilesComputed();
  for (const auto& [first, end] : std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 3000}, {10, 640}, {1000, 2999}}) {
    tiles.computeNow(first, end);
    EXPECT_EQ(tiles.tilesComputed(), computed) << first;
  }
  // Another setting and back: the first setting's tiles are still in the cache.
  tiles.setAnalysis({samples.data(), 400'000}, 1, {512, 1});
  tiles.computeNow(0, 100);
  tiles.setAnalysis({samples.data(), 400'000}, 1, {256, 2});
  const std::uint64_t beforeReturn = tiles.tilesComputed();
  tiles.computeNow(0, 3000);
  EXPECT_EQ(tiles.tilesComputed(), beforeReturn);
}

TEST(TiledSpectrogram, ATileOfAnotherSignalIsNeverGivenOut) {
  const std::vector<std::int16_t> first = randomSignal(20'000, 5);
  const std::vector<std::int16_t> second = randomSignal(20'000, 6);
  TiledSpectrogram tiles(1 << 20, 2);
  tiles.setAnalysis({first.data(), 20'000}, 1, {128, 2});
  tiles.computeNow(0, 300);
  tiles.setAnalysis({second.data(), 20'000}, 2, {128, 2});
  std::vector<ColumnBlock> blocks;
  tiles.readColumns(0, 300, blocks);
  EXPECT_TRUE(blocks.empty());
  tiles.computeNow(0, 300);
  const GreyImage whole = referenceImage({second.data(), 20'000}, {128, 2});
  EXPECT_TRUE(composedFrom(tiles, 0, 300, 64) == composedFrom(WholeImageSource(whole), 0, 300, 64));
}

TEST(TileCache, KeepsTheMostRecentlyUsedWithinItsBound) {
  const auto tileOf = [](std::int64_t first) {
    auto tile = std::make_shared<Tile>();
    tile->firstColumn = first;
    tile->pixels = GreyImage(100, 10);  // 1000 bytes
    return tile;
  };
  const auto key = [](std::int64_t first) { return TileKey{1, 64, 1, first}; };
  const std::size_t one = tileBytes(*tileOf(0));
  TileCache cache(3 * one);
  for (std::int64_t first : {0, 100, 200}) cache.insert(key(first), tileOf(first));
  ASSERT_TRUE(cache.find(key(0)));  // now the most recent
  cache.insert(key(300), tileOf(300));
  EXPECT_FALSE(cache.find(key(100)));  // the least recently used went
  EXPECT_TRUE(cache.find(key(0)) && cache.find(key(200)) && cache.find(key(300)));
  EXPECT_EQ(cache.bytes(), 3 * one);
  EXPECT_FALSE(cache.find(TileKey{2, 64, 1, 0}));  // another generation is another tile

  TileCache tiny(one - 1);
  tiny.insert(key(0), tileOf(0));
  EXPECT_EQ(tiny.tileCount(), 0u);
}

TEST(TileCache, BoundFromTheEnvironment) {
  ::setenv("SPECTRUM_CACHE_MB", "64", 1);
  EXPECT_EQ(defaultTileCacheBytes(), std::size_t{64} << 20);
  for (const char* ignored : {"", "0", "-5", "12abc"}) {
    ::setenv("SPECTRUM_CACHE_MB", ignored, 1);
    EXPECT_EQ(defaultTileCacheBytes(), std::size_t{256} << 20) << ignored;
  }
  ::unsetenv("SPECTRUM_CACHE_MB");
}

// The cases below are run under ThreadSanitizer too (scripts/tsan_tests.sh).

// Settings changed faster than tiles finish, a view scrolled while its tiles arrive, and a
// reader composing all the while on another thread: the end state is still exact.
TEST(TiledSpectrogramConcurrency, RapidChangesScrollingAndAConcurrentReader) {
  const std::vector<std::int16_t> samples = randomSignal(300'000, 7);
  const SignalSpan signal{samples.data(), 300'000};
  TiledSpectrogram tiles(std::size_t{2} << 20, 2);
  std::atomic<int> ready{0};
  tiles.setReadyCallback([&] { ++ready; });
  std::atomic<bool> done{false};
  std::thread reader([&] {
    GreyImage view(500, 50);
    ViewComposer composer;
    while (!done) composer.compose(tiles, 1000, view);  // eviction may happen while it reads
  });
  const AnalysisSettings choices[] = {{4096, 8}, {64, 1}, {512, 64}, {2048, 4}, {256, 2}};
  for (int round = 0; round < 40; ++round) {
    tiles.setAnalysis(signal, 1, choices[round % 5]);
    tiles.request(round * 700, round * 700 + 900, round % 2 == 0 ? 900 : -900);
  }
  tiles.setAnalysis(signal, 1, {1024, 8});  // 2337 columns
  for (std::int64_t position = 0; position < 2000; position += 150) tiles.request(position, position + 700, 700);
  tiles.computeNow(1000, 2337);
  done = true;
  reader.join();
  const GreyImage whole = referenceImage(signal, {1024, 8});
  EXPECT_TRUE(composedFrom(tiles, 1000, 1337, 100) == composedFrom(WholeImageSource(whole), 1000, 1337, 100));
  EXPECT_GT(ready.load(), 0);
}

// A load replaces the samples while tiles of the old ones are being computed: once releaseSignal
// returns, no worker reads them, so they may go at once.
TEST(TiledSpectrogramConcurrency, ReleaseStopsEveryReaderOfTheSamples) {
  TiledSpectrogram tiles(std::size_t{8} << 20, 2);
  for (int load = 0; load < 5; ++load) {
    auto samples = std::make_unique<std::vector<std::int16_t>>(randomSignal(300'000, 10 + load));
    tiles.setAnalysis({samples->data(), 300'000}, static_cast<std::uint64_t>(load + 1), {4096, 64});
    tiles.request(0, 4000, 4000);
    std::this_thread::yield();
    tiles.releaseSignal();
    samples.reset();  // ASan and TSan see any worker still reading
  }
  EXPECT_EQ(tiles.width(), 0);
}

// Cancelling between pieces: a request elsewhere stops the work on tiles no longer wanted, and the
// cancelled tiles are not cached half done.
TEST(TiledSpectrogramConcurrency, CancelledTilesAreNotCachedHalfDone) {
  const std::vector<std::int16_t> samples = randomSignal(300'000, 8);
  const SignalSpan signal{samples.data(), 300'000};
  TiledSpectrogram tiles(std::size_t{64} << 20, 2);
  tiles.setAnalysis(signal, 1, {1024, 16});  // 4673 columns
  for (int i = 0; i < 20; ++i) tiles.request(i * 200, i * 200 + 150, 0);
  tiles.computeNow(4000, 4600);
  const GreyImage whole = referenceImage(signal, {1024, 16});
  for (std::int64_t position : {0, 200, 1900, 4000, 4600}) {
    tiles.computeNow(position, position + 600);
    EXPECT_TRUE(composedFrom(tiles, position, 600, 64) == composedFrom(WholeImageSource(whole), position, 600, 64))
        << position;
  }
}

}  // namespace
}  // namespace spectrum
