/*
 * Renders the whole spectrogram at a widened or narrowed time zoom into one in-memory image, after
 * refusing any result whose bytes exceed the tile cache bound or whose width exceeds a 32-bit
 * pixel count. Zooming in repeats each column of the 1:1 spectrogram; any other zoom asks
 * PeakColumns for its peak columns in chunks and copies the returned blocks into the image.
 */
#include "export/zoomed_render.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "analysis/peak_columns.h"
#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "common/app_error.h"

namespace spectrum {

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// Each block covers every image row; its columns land at block.firstColumn - first, so with first
// 0 the block's columns are image columns.
void copyBlocks(const std::vector<ColumnBlock>& blocks, std::int64_t first, GreyImage& image) {
  for (const ColumnBlock& block : blocks) {
    for (std::int32_t r = 0; r < image.height(); ++r) {
      std::memcpy(image.row(r) + (block.firstColumn - first), block.pixels + r * block.stride,
                  static_cast<std::size_t>(block.columnCount));
    }
  }
}

}  // namespace

GreyImage zoomedWholeImage(const ZoomLevel& zoom, const SignalStore& store, const AnalysisSettings& settings) {
  const std::int64_t columns = spectrogramWidth(signalSpanOf(store).count, settings);
  // Zooming in multiplies the width, and zooming out rounds it up: 1000 columns at factor 4 give
  // 4000 pixels in, 250 out, and 1001 out give 251.
  const std::int64_t width =
      zoom.kind == ZoomLevel::Kind::kIn ? columns * zoom.factor : (columns + zoom.factor - 1) / zoom.factor;
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(settings.rows());
  const std::size_t bound = defaultTileCacheBytes();
  // The reported size in MiB is rounded up, so an image just over a whole MiB never shows the
  // limit itself.
  if (bytes > bound || width > std::numeric_limits<std::int32_t>::max()) {
    throw AppError("The whole image (" + std::to_string(width) + " x " + std::to_string(settings.rows()) +
                   " pixels, " + std::to_string((bytes + kMegabyte - 1) / kMegabyte) +
                   " MiB) exceeds the memory limit of " + std::to_string(bound / kMegabyte) +
                   " MiB; use --view, or raise the limit with SPECTRUM_CACHE_MB");
  }
  GreyImage image(static_cast<std::int32_t>(width), settings.rows());
  std::vector<ColumnBlock> blocks;
  if (zoom.kind == ZoomLevel::Kind::kIn) {
    const GreyImage whole = wholeSpectrogram(signalSpanOf(store), settings);
    for (std::int32_t r = 0; r < image.height(); ++r) {
      // x / factor repeats each source column factor times: at factor 4, pixels 0 to 3 all take
      // column 0.
      for (std::int64_t x = 0; x < width; ++x) image.row(r)[x] = whole.row(r)[x / zoom.factor];
    }
    return image;
  }
  // Its cache gets a quarter of the bound, apart from the image itself.
  PeakColumns peaks(nullptr, defaultTileCacheBytes() / 4, defaultBuildThreads());
  peaks.setAnalysis(signalSpanOf(store), store.signalGeneration, settings);
  peaks.select(PeakBins{zoom.factor, columns, 0});
  // A piece at a time, so that the overview's cache need not hold the whole result.
  constexpr std::int64_t kPiece = PeakColumns::kTilePixels * 16;
  // Each chunk is computed and read before the next, so only that chunk's tiles need to be held in
  // the cache.
  for (std::int64_t first = 0; first < width; first += kPiece) {
    const std::int64_t end = std::min(width, first + kPiece);
    peaks.computeNow(first, end);
    blocks.clear();
    peaks.readColumns(first, end, blocks);
    copyBlocks(blocks, 0, image);
  }
  return image;
}

}  // namespace spectrum
