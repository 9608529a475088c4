#include "export/column_range_image.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "common/app_error.h"
#include "export/axes_frame.h"
#include "export/look_image.h"
#include "export/spilled_spectrogram.h"
#include "view/frequency_band.h"
#include "view/frequency_scale.h"
#include "view/view_composer.h"

namespace spectrum {

namespace {

// The cache beside the columns being copied out: a few tiles are enough, since each is taken as
// soon as it is computed.
constexpr std::size_t kPassingCacheBytes = std::size_t{16} << 20;
// Tiles computed at a time, so that every worker has one.
constexpr std::int64_t kTilesPerRound = 4;

void reportOrStop(TaskProgress& task, std::int64_t done, std::int64_t total) {
  task.report(done, total);
  if (task.stopRequested()) throw WriteStopped{};
}

// The band's rows of columns, in memory, computed a round of tiles at a time. With scaleRows (a
// log or mel scale's table, one entry an image row), each image row is the maximum of its rows.
GreyImage columnsInMemory(TiledSpectrogram& tiles, ColumnRange columns, ViewComposer::RowBand rows,
                          const std::vector<ViewComposer::RowBand>& scaleRows, TaskProgress& task, std::int64_t total) {
  GreyImage image(static_cast<std::int32_t>(columns.size()), rows.count);
  ViewComposer scaled;
  scaled.setMaxRows(scaleRows);
  const std::int64_t round = tiles.tileColumns() * kTilesPerRound;
  std::vector<ColumnBlock> blocks;
  for (std::int64_t first = columns.first; first < columns.end; first += round) {
    const std::int64_t end = std::min(columns.end, first + round);
    tiles.computeNow(first, end);
    blocks.clear();
    tiles.readColumns(first, end, blocks);
    if (!scaleRows.empty()) {
      // The round's columns composed as the view composes them, then copied into place.
      GreyImage round(static_cast<std::int32_t>(end - first), rows.count);
      scaled.compose(tiles, first, round);
      for (std::int32_t y = 0; y < rows.count; ++y) {
        std::memcpy(image.row(y) + (first - columns.first), round.row(y), static_cast<std::size_t>(round.width()));
      }
      reportOrStop(task, end - columns.first, total);
      continue;
    }
    for (const ColumnBlock& block : blocks) {
      for (std::int32_t y = 0; y < rows.count; ++y) {
        std::memcpy(image.row(y) + (block.firstColumn - columns.first), block.pixels + (rows.first + y) * block.stride,
                    static_cast<std::size_t>(block.columnCount));
      }
    }
    reportOrStop(task, end - columns.first, total);
  }
  return image;
}

}  // namespace

RowProgress reportingRows(TaskProgress& task, std::int64_t before, std::int64_t total) {
  return [&task, before, total](std::int32_t rows) { reportOrStop(task, before + rows, total); };
}

void writeColumnsInLook(const AnalysedSignal& signal, const ViewChoices& look, ColumnRange columns, ImageFormat format,
                        OutputFile& output, TaskProgress& task) {
  const AnalysisSettings& settings = signal.settings;
  const std::int64_t width = spectrogramWidth(signal.span.count, settings);
  if (columns.first < 0 || columns.end > width || columns.size() <= 0) {
    throw AppError("Columns " + std::to_string(columns.first) + " to " + std::to_string(columns.end) +
                   " are not among the spectrogram's " + std::to_string(width));
  }
  if (columns.size() > std::numeric_limits<std::int32_t>::max()) {
    throw AppError("An image of " + std::to_string(columns.size()) + " columns is wider than an image can be");
  }
  ViewComposer::RowBand rows = bandRows(look.band, signal.sampleRate, settings.fftSize);
  AxesPlacement placement;
  placement.secondsPerColumn = static_cast<double>(settings.hop()) / std::max(signal.sampleRate, 1);
  placement.firstSecond = static_cast<double>(columns.first) * placement.secondsPerColumn;
  placement.clock = static_cast<double>(signal.span.count) / std::max(signal.sampleRate, 1) >= 3600;
  placement.shown = shownFrequencies(rows, signal.sampleRate, settings.fftSize);
  if (rows.count == 0) rows = {0, settings.rows()};
  // On a log or mel scale the image keeps the band's height, its rows split on the scale.
  std::vector<ViewComposer::RowBand> scaled;
  if (look.frequencyScale != FrequencyScale::kLinear) {
    placement.scale = look.frequencyScale;
    placement.shown = scaleEnds(look.frequencyScale, look.band, signal.sampleRate, settings.fftSize);
    scaled = scaleRows(look.frequencyScale, placement.shown, signal.sampleRate, settings.fftSize, rows.count);
  }

  TiledSpectrogram tiles(kPassingCacheBytes, defaultBuildThreads());
  tiles.setAnalysis(signal.span, signal.generation, settings);
  tiles.setLevelMapping(look.levels);
  const std::int64_t total = columns.size() + rows.count;
  const std::size_t bound = defaultTileCacheBytes();
  const bool fits = static_cast<std::uint64_t>(columns.size()) * static_cast<std::uint64_t>(rows.count) <= bound;
  // The writer recolours and frames an image in memory; only the plain grey picture can come from
  // the temporary file.
  if (fits || look.palette != Palette::kGrey || look.axes || !scaled.empty()) {
    GreyImage image = columnsInMemory(tiles, columns, rows, scaled, task, total);
    writeInLook(image, look, placement, format, output, reportingRows(task, columns.size(), total));
    return;
  }
  SpilledSpectrogram spilled(tiles, columns, rows, bound,
                             [&](std::int64_t done, std::int64_t) { reportOrStop(task, done, total); });
  const RowProgress written = reportingRows(task, columns.size(), total);
  if (format == ImageFormat::kPgm) {
    writePgm(spilled.rows(), output, written);
  } else {
    writePng(spilled.rows(), output, written);
  }
}

}  // namespace spectrum
