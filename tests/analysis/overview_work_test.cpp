// The work of an overview as the user sees it arrive: its preview first, then progress that moves
// while the exact tiles are computed.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "analysis/peak_columns.h"
#include "analysis/reference_spectrogram.h"
#include "support/store_samples.h"

namespace spectrum {
namespace {

std::vector<std::int16_t> noise(std::int64_t count, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(static_cast<int>(generator() % 20001) - 10000);
  return samples;
}

// The levels of the first ready run of columns [0, width) of a source, or an empty image when
// they are not all in one run.
GreyImage firstRun(const ColumnSource& source, std::int32_t width) {
  std::vector<ColumnBlock> blocks;
  source.readColumns(0, width, blocks);
  if (blocks.size() != 1 || blocks[0].columnCount != width) return {};
  GreyImage image(width, source.height());
  for (std::int32_t r = 0; r < image.height(); ++r) {
    for (std::int32_t x = 0; x < width; ++x) image.setPixel(x, r, blocks[0].pixels[r * blocks[0].stride + x]);
  }
  return image;
}

struct PreviewCase {
  std::string name;
  std::int64_t samples;
  AnalysisSettings settings;
  PeakBins bins;  // columnCount filled in from the signal
  std::int32_t pixels;
  bool readByCopy = false;  // through a source that is not in memory
};

class OverviewPreview : public testing::TestWithParam<PreviewCase> {};

// Each preview pixel shows the whole image's first column under it, bit for bit, white past the
// image: the frames of several pixels go through the transform side by side.
TEST_P(OverviewPreview, ShowsTheFirstCoveredColumnOfTheWholeImage) {
  const PreviewCase& c = GetParam();
  const std::vector<std::int16_t> samples = noise(c.samples, 5);
  const SignalSpan signal = c.readByCopy ? SignalSpan{testing_support::sourceReadByCopy(samples), c.samples}
                                         : SignalSpan{samples.data(), c.samples};
  GreyImage whole(static_cast<std::int32_t>(spectrogramWidth(signal.count, c.settings)), c.settings.rows());
  paintSpectrogramFrames(signal, c.settings, whole);
  PeakBins bins = c.bins;
  bins.columnCount = spectrogramFrameCount(signal.count, c.settings);
  ASSERT_EQ(bins.pixelCount(), c.pixels);

  // One job at a time: the previews come before any exact tile, and the first word is the
  // preview, read while its job still holds the only turn.
  PeakColumns peaks(nullptr, std::size_t{16} << 20, 1);
  std::mutex mutex;
  GreyImage preview;
  bool told = false;
  peaks.setReadyCallback([&] {
    const std::lock_guard lock(mutex);
    if (told) return;
    told = true;
    preview = firstRun(peaks, c.pixels);
  });
  peaks.setAnalysis(signal, 1, c.settings);
  peaks.select(bins);
  peaks.computeNow(0, c.pixels);

  const std::lock_guard lock(mutex);
  ASSERT_EQ(preview.width(), c.pixels) << "no preview came first";
  for (std::int32_t x = 0; x < c.pixels; ++x) {
    const std::int64_t column = bins.first(x);
    for (std::int32_t r = 0; r < whole.height(); ++r) {
      const std::uint8_t expected =
          column < whole.width() ? whole.pixel(static_cast<std::int32_t>(column), r) : GreyImage::kWhite;
      ASSERT_EQ(preview.pixel(x, r), expected) << "pixel " << x << " row " << r;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewPreview,
    testing::Values(
        // 7 columns of 64 points spread over 61 pixels: uneven steps, several pixels on one column.
        PreviewCase{"FittedFewerColumnsThanPixels", 64 * 7, {64, 1}, {0, 0, 61}, 61},
        PreviewCase{"FittedUnevenSteps64", 40'000, {64, 2}, {0, 0, 57}, 57},
        PreviewCase{"FittedUnevenSteps4096", 4096 * 150, {4096, 8}, {0, 0, 64}, 64},
        PreviewCase{"EveryThirdColumn512", 512 * 100, {512, 1}, {3, 0, 0}, 34},
        // A last pixel whose first column lies past the image: white.
        PreviewCase{"FramesPastTheImage", 1024 * 20 + 1000, {1024, 4}, {5, 0, 0}, 17},
        PreviewCase{"FittedUnevenStepsReadByCopy", 40'000, {64, 2}, {0, 0, 57}, 57, true},
        PreviewCase{"FramesPastTheImageReadByCopy", 1024 * 20 + 1000, {1024, 4}, {5, 0, 0}, 17, true}),
    [](const testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

// An exact tile covering thousands of columns reports its progress while it is walked, a
// hundredth of the request at a time, not only when it is done.
TEST(OverviewProgress, MovesInsideATileBeingComputed) {
  const AnalysisSettings settings{256, 1};
  const std::int64_t columnsPerPixel = 256;
  const std::vector<std::int16_t> samples = noise(PeakColumns::kTilePixels * columnsPerPixel * 256, 9);
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  std::mutex mutex;
  std::vector<AnalysisProgress> seen;
  {
    PeakColumns peaks(nullptr, std::size_t{16} << 20, 1);
    peaks.setReadyCallback([&] {
      const AnalysisProgress now = peaks.progress();
      const std::lock_guard lock(mutex);
      seen.push_back(now);
    });
    peaks.setAnalysis(signal, 1, settings);
    peaks.select({columnsPerPixel, spectrogramFrameCount(signal.count, settings), 0});
    peaks.computeNow(0, PeakColumns::kTilePixels);  // one tile
  }  // gone once its last word has been told

  const std::lock_guard lock(mutex);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back().complete()) << seen.back().ready << " of " << seen.back().wanted << " in " << seen.size();
  std::int64_t partial = 0;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].wanted, seen.front().wanted);
    if (i > 0) {
      EXPECT_GE(seen[i].ready, seen[i - 1].ready) << "at word " << i;
    }
    if (seen[i].ready > 0 && !seen[i].complete()) ++partial;
  }
  // About a hundred steps before the tile is done.
  EXPECT_GE(partial, 90);
  EXPECT_LE(partial, 101);
}

}  // namespace
}  // namespace spectrum
