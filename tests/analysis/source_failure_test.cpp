// The file under the samples changes while the analysis reads it: what was computed before stays
// and is exact, nothing more is computed from the changed file, and no wait is left hanging.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/loudest_frame.h"
#include "analysis/peak_columns.h"
#include "analysis/tiled_spectrogram.h"
#include "common/app_error.h"
#include "support/case_names.h"
#include "support/changing_source.h"
#include "support/zoom_references.h"

namespace spectrum {
namespace {

using testing_support::CaseName;
using testing_support::ChangingSource;
using testing_support::clickySignal;
using testing_support::referenceImage;

const std::string kChanged = "Файл изменился на диске: take.wav";
constexpr std::int32_t kWorkers = 2;

// Whether all rows of ready column c of blocks equal those of column expected of image.
bool sameColumn(const ColumnBlock& block, std::int64_t c, const GreyImage& image, std::int64_t expected) {
  for (std::int32_t r = 0; r < image.height(); ++r) {
    if (block.pixels[r * block.stride + (c - block.firstColumn)] != image.row(r)[expected]) return false;
  }
  return true;
}

// Columns [first, end) of source that are ready, each checked against the whole image's.
std::int64_t readyColumnsMatching(const ColumnSource& source, std::int64_t first, std::int64_t end,
                                  const GreyImage& whole) {
  std::vector<ColumnBlock> blocks;
  source.readColumns(first, end, blocks);
  std::int64_t ready = 0;
  for (const ColumnBlock& block : blocks) {
    for (std::int64_t c = block.firstColumn; c < block.firstColumn + block.columnCount; ++c) {
      EXPECT_TRUE(sameColumn(block, c, whole, c)) << "column " << c;
      ++ready;
    }
  }
  return ready;
}

std::string failureOf(const std::function<void()>& wait) {
  try {
    wait();
  } catch (const AppError& error) {
    return error.what();
  }
  return "returned without a failure";
}

struct ChangeCase {
  std::string name;
  std::int64_t readsBefore;  // reads that still succeed before the file changes
};

class TiledSpectrogramSourceFailure : public testing::TestWithParam<ChangeCase> {};

// The file changes inside a read while two workers compute tiles; every tile cached before is
// exact, computeNow ends with the message, and asking again reads nothing. Another signal
// afterwards is computed in full.
TEST_P(TiledSpectrogramSourceFailure, TilesBeingComputedWhenTheFileChanges) {
  const std::vector<std::int16_t> samples = clickySignal(300'000, 21);
  const AnalysisSettings settings{4096, 64};  // 4673 columns, 19 tiles of 256
  const GreyImage whole = referenceImage(SignalSpan{samples.data(), 300'000}, settings);
  auto source = std::make_shared<ChangingSource>(samples, "take.wav");
  source->changeAfter(GetParam().readsBefore);
  std::atomic<int> calls{0};
  auto owned = std::make_unique<TiledSpectrogram>(std::size_t{64} << 20, kWorkers);
  TiledSpectrogram& tiles = *owned;
  tiles.setReadyCallback([&] { ++calls; });
  tiles.setAnalysis(SignalSpan(source, 300'000), 1, settings);
  const std::int64_t width = tiles.width();
  tiles.request(0, width / 2, width / 2);

  EXPECT_EQ(failureOf([&] { tiles.computeNow(0, width); }), kChanged);
  EXPECT_EQ(tiles.sourceFailure(), kChanged);
  const std::int64_t ready = readyColumnsMatching(tiles, 0, width, whole);
  EXPECT_LT(ready, width);
  EXPECT_FALSE(tiles.progress().complete());

  // Asked again and elsewhere: the failure stays, nothing waits forever, and nothing is read but
  // by the tiles already under way when the file changed (one a worker); such a tile read its
  // samples before the change, and may still arrive, exact.
  const std::int64_t reads = source->reads();
  tiles.request(width / 2, width, -width);
  EXPECT_EQ(failureOf([&] { tiles.computeNow(width / 3, width); }), kChanged);
  EXPECT_LE(source->reads(), reads + kWorkers);
  EXPECT_GE(readyColumnsMatching(tiles, 0, width, whole), ready);

  // The file opened again: a new signal reads the new source and clears the failure.
  tiles.setAnalysis(SignalSpan(std::make_shared<ChangingSource>(samples, "take.wav"), 300'000), 2, settings);
  EXPECT_EQ(tiles.sourceFailure(), std::nullopt);
  tiles.computeNow(0, width);
  EXPECT_EQ(readyColumnsMatching(tiles, 0, width, whole), width);
  owned.reset();  // waits for the workers, and so for their calls
  EXPECT_GT(calls.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Reads, TiledSpectrogramSourceFailure,
                         testing::Values(ChangeCase{"AtTheFirstRead", 0}, ChangeCase{"AfterAFewTiles", 3},
                                         ChangeCase{"AfterMostTiles", 15}),
                         CaseName());

// Tiles cached before the change are still given out for the columns asked for later, and a
// range made only of them is complete at once.
TEST(TiledSpectrogramSourceFailure, ColumnsComputedBeforeTheChangeStayShown) {
  const std::vector<std::int16_t> samples = clickySignal(300'000, 22);
  const AnalysisSettings settings{4096, 64};
  const GreyImage whole = referenceImage(SignalSpan{samples.data(), 300'000}, settings);
  auto source = std::make_shared<ChangingSource>(samples, "take.wav");
  TiledSpectrogram tiles(std::size_t{64} << 20, kWorkers);
  tiles.setAnalysis(SignalSpan(source, 300'000), 1, settings);
  tiles.computeNow(0, 1000);
  source->change();
  EXPECT_EQ(failureOf([&] { tiles.computeNow(2000, 3000); }), kChanged);
  tiles.computeNow(0, 1000);  // all cached: no failure to tell
  EXPECT_TRUE(tiles.progress().complete());
  EXPECT_EQ(readyColumnsMatching(tiles, 0, 1000, whole), 1000);
  EXPECT_EQ(readyColumnsMatching(tiles, 2000, 3000, whole), 0);
  // Another transform size of the same signal reads the same changed file: nothing is computed.
  const std::int64_t reads = source->reads();
  tiles.setAnalysis(SignalSpan(source, 300'000), 1, AnalysisSettings{1024, 8});
  EXPECT_EQ(tiles.sourceFailure(), kChanged);
  EXPECT_EQ(failureOf([&] { tiles.computeNow(0, 500); }), kChanged);
  EXPECT_LE(source->reads(), reads + kWorkers);
}

class PeakColumnsSourceFailure : public testing::TestWithParam<ChangeCase> {};

// The overview: previews and exact tiles being computed when the file changes. Every pixel given
// out is either the exact maximum or the preview of its pixel, computeNow ends with the message,
// and nothing more is read.
TEST_P(PeakColumnsSourceFailure, OverviewBeingComputedWhenTheFileChanges) {
  const std::vector<std::int16_t> samples = clickySignal(300'000, 23);
  const AnalysisSettings settings{256, 2};
  const SignalSpan inMemory{samples.data(), 300'000};
  const std::int64_t columns = spectrogramWidth(300'000, settings);
  const PeakBins bins{8, columns, 0};
  const GreyImage whole = referenceImage(inMemory, settings);
  PeakColumns reference(nullptr, std::size_t{16} << 20, kWorkers);
  reference.setAnalysis(inMemory, 1, settings);
  reference.select(bins);
  reference.computeNow(0, bins.pixelCount());
  std::vector<ColumnBlock> exact;
  reference.readColumns(0, bins.pixelCount(), exact);
  ASSERT_EQ(exact.size(), static_cast<std::size_t>((bins.pixelCount() + 63) / 64));

  auto source = std::make_shared<ChangingSource>(samples, "take.wav");
  source->changeAfter(GetParam().readsBefore);
  std::atomic<int> calls{0};
  auto owned = std::make_unique<PeakColumns>(nullptr, std::size_t{16} << 20, kWorkers);
  PeakColumns& peaks = *owned;
  peaks.setReadyCallback([&] { ++calls; });
  peaks.setAnalysis(SignalSpan(source, 300'000), 1, settings);
  peaks.select(bins);
  EXPECT_EQ(failureOf([&] { peaks.computeNow(0, bins.pixelCount()); }), kChanged);
  EXPECT_EQ(peaks.sourceFailure(), kChanged);
  EXPECT_FALSE(peaks.exact());

  const auto check = [&] {
    std::vector<ColumnBlock> blocks;
    peaks.readColumns(0, bins.pixelCount(), blocks);
    std::int64_t ready = 0;
    for (const ColumnBlock& block : blocks) {
      for (std::int64_t x = block.firstColumn; x < block.firstColumn + block.columnCount; ++x) {
        const ColumnBlock& exactBlock = exact[static_cast<std::size_t>(x / 64)];
        std::vector<std::uint8_t> maxima(static_cast<std::size_t>(whole.height()));
        for (std::int32_t r = 0; r < whole.height(); ++r) {
          maxima[static_cast<std::size_t>(r)] = exactBlock.pixels[r * exactBlock.stride + (x - exactBlock.firstColumn)];
        }
        bool isExact = true;
        for (std::int32_t r = 0; r < whole.height(); ++r) {
          isExact = isExact && block.pixels[r * block.stride + (x - block.firstColumn)] == maxima[static_cast<std::size_t>(r)];
        }
        EXPECT_TRUE(isExact || sameColumn(block, x, whole, bins.first(x))) << "pixel " << x;
        ++ready;
      }
    }
    return ready;
  };
  const std::int64_t ready = check();

  const std::int64_t reads = source->reads();
  peaks.request(0, bins.pixelCount());
  EXPECT_EQ(failureOf([&] { peaks.computeNow(0, bins.pixelCount()); }), kChanged);
  // A tile under way when the file changed may read once more (and fail), and one that read
  // before it may still arrive.
  EXPECT_LE(source->reads(), reads + kWorkers);
  EXPECT_GE(check(), ready);

  auto reopened = std::make_shared<ChangingSource>(samples, "take.wav");
  peaks.setAnalysis(SignalSpan(reopened, 300'000), 2, settings);
  EXPECT_EQ(peaks.sourceFailure(), std::nullopt);
  peaks.select(bins);
  peaks.computeNow(0, bins.pixelCount());
  EXPECT_TRUE(peaks.exact());
  owned.reset();
  EXPECT_GT(calls.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Reads, PeakColumnsSourceFailure,
                         testing::Values(ChangeCase{"AtTheFirstRead", 0}, ChangeCase{"AmongThePreviews", 40},
                                         ChangeCase{"LateInTheWork", 200}),
                         CaseName());

// The search for an overview pixel's loudest frame meets the change: it tells no answer, keeps the
// message, and a cancel (before another signal's search) forgets it.
TEST(LoudestFrameSearch, AChangedFileEndsTheSearchWithItsFailure) {
  const std::vector<std::int16_t> samples = clickySignal(300'000, 24);
  auto source = std::make_shared<ChangingSource>(samples, "take.wav");
  source->changeAfter(50);
  LoudestFrameSearch search;
  std::atomic<int> answers{0};
  search.start(SignalSpan(source, 300'000), AnalysisSettings{1024, 8}, 0, 2000, 100, 1,
               [&](std::uint64_t, const LoudestFrame&) { ++answers; });
  while (!search.sourceFailure()) std::this_thread::yield();
  EXPECT_EQ(search.sourceFailure(), kChanged);
  search.cancel();
  EXPECT_EQ(answers.load(), 0);
  EXPECT_EQ(search.sourceFailure(), std::nullopt);
}

}  // namespace
}  // namespace spectrum
