#include "render/render_run.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include <unistd.h>

#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "common/app_error.h"
#include "common/number_format.h"
#include "common/output_file.h"
#include "export/column_range_image.h"
#include "export/image_writers.h"
#include "export/look_image.h"
#include "export/spilled_spectrogram.h"
#include "export/zoomed_render.h"
#include "render/console_dialogs.h"
#include "render/progress_line.h"
#include "render/seconds_range.h"
#include "render/table_output.h"
#include "signal/load_context.h"
#include "signal/raw_data_loader.h"
#include "signal/signal_store.h"
#include "signal/sound_file_loader.h"
#include "signal/wav_loader.h"
#include "view/view_composer.h"

namespace spectrum {

namespace {

// What a W x H paint box scrolled to the requested column shows: only the columns on screen are
// computed. The position is clamped into the scroll range, as the window's scroll bar does.
// Returns the position shown.
std::int32_t composeRequestedView(const RenderOptions& options, SignalStore& store, const AnalysisSettings& settings) {
  const std::int32_t position =
      std::min(options.view->position, scrollMaximum(store.columnCount, options.view->width));
  TiledSpectrogram tiles(defaultTileCacheBytes(), defaultBuildThreads());
  ViewComposer composer;
  tiles.setAnalysis(signalSpanOf(store), store.signalGeneration, settings);
  applyLook(options.look, store, tiles, composer);
  tiles.computeNow(position, std::int64_t{position} + options.view->width);
  composer.compose(tiles, position, store.viewImage);
  return position;
}

// The cache the spilling analysis keeps beside its band of rows: a few tiles are enough, since
// each is written out as soon as it is computed.
constexpr std::size_t kSpillCacheBytes = std::size_t{16} << 20;

// Whether the whole image fits the memory bound the on-demand analysis keeps to.
bool wholeImageFits(const SignalStore& store, const AnalysisSettings& settings) {
  const std::int64_t width = spectrogramWidth(signalSpanOf(store).count, settings);
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(settings.rows());
  return bytes <= defaultTileCacheBytes();
}

}  // namespace

int runRender(const RenderOptions& options) {
  ProgressLine progress(stderr, isatty(STDERR_FILENO) == 1);
  try {
    // Made first, so that an output that cannot be written fails before a long analysis.
    std::optional<OutputFile> output;
    if (!options.output.empty()) output.emplace(options.output);
    std::optional<OutputFile> table;
    if (!options.csvOutput.empty()) table.emplace(options.csvOutput);

    SignalStore store;
    ConsoleDialogs dialogs(stderr, options.rateText, options.channel, options.report, [&] { progress.clear(); });
    const AnalysisSettings settings{options.fftSize, shiftDivisorForIndex(options.shiftIndex), options.window};
    // The builder makes the view image at the requested size; without --view any size will do.
    LoadContext context{dialogs,
                        [&] {
                          // A file of one channel is asked nothing, yet has no second channel either.
                          if (options.channel && *options.channel > 1 && !dialogs.channelAsked()) {
                            throw AppError(missingChannelMessage(*options.channel, 1));
                          }
                          makeFFT(store, settings, options.view ? options.view->width : 1,
                                  options.view ? options.view->height : 1);
                        },
                        [] {}, localeDecimalSeparator()};

    progress.phase("loading...");
    LoadOutcome outcome = LoadOutcome::kLoaded;
    if (usesRawLoader(options)) {
      openDataFile(store, options.input, context);
    } else if (usesSoundFileLoader(options)) {
      openSoundFile(store, options.input, context);
    } else {
      outcome = openWaveFile(store, options.input, context);
    }
    if (outcome == LoadOutcome::kRejected) {
      // The report and the verdict, shown whether or not the report was asked for.
      dialogs.printHeldMessage();
      return kExitRejected;
    }

    if (table) {
      writeTable(store, settings, tableColumns(options, store, settings), *table, progress);
      if (!output) {
        table->commit();
        return kExitSuccess;
      }
    }

    if (options.fromSeconds || options.toSeconds) {
      const ColumnRange columns =
          columnsOfSecondsRange(options.fromSeconds, options.toSeconds, store.sampleCount, store.sampleRate, settings);
      LineProgress rendering(progress, "rendering");
      writeColumnsInLook({signalSpanOf(store), store.signalGeneration, store.sampleRate, settings}, options.look,
                         columns, formatForOutputName(options.output), *output, rendering);
      output->commit();
      if (table) table->commit();
      return kExitSuccess;
    }

    progress.phase("analysing...");
    const auto analysed = [&](std::int64_t done, std::int64_t total) { progress.count("analysing", done, total); };
    GreyImage whole;
    std::optional<TiledSpectrogram> tiles;
    std::optional<SpilledSpectrogram> spilled;
    AxesPlacement placement;
    placement.secondsPerColumn = static_cast<double>(settings.hop()) / std::max(store.sampleRate, 1);
    placement.clock = static_cast<double>(store.sampleCount) / std::max(store.sampleRate, 1) >= 3600;
    placement.shown = shownFrequencies(bandRows(options.look.band, store.sampleRate, settings.fftSize),
                                       store.sampleRate, settings.fftSize);
    // The writer recolours and frames an image in memory; only the plain grey picture can come
    // from the temporary file.
    const bool plainGrey = options.look.palette == Palette::kGrey && !options.look.axes;
    if (options.view) {
      if (options.zoom.oneToOne()) {
        placement.firstSecond = composeRequestedView(options, store, settings) * placement.secondsPerColumn;
      } else {
        composeZoomedView(options.zoom, options.view->width, options.view->position, store, settings);
      }
    } else if (!options.zoom.oneToOne()) {
      whole = zoomedWholeImage(options.zoom, store, settings);
    } else if (changesThePicture(options.look)) {
      whole = wholeImageInLook(store, settings, options.look, defaultTileCacheBytes());
    } else if (wholeImageFits(store, settings) || !plainGrey) {
      whole = wholeSpectrogram(signalSpanOf(store), settings, analysed);
    } else {
      // Larger than memory may hold: computed tile by tile and written out through a temporary file.
      tiles.emplace(kSpillCacheBytes, defaultBuildThreads());
      tiles->setAnalysis(signalSpanOf(store), store.signalGeneration, settings);
      spilled.emplace(*tiles, defaultTileCacheBytes(), analysed);
    }
    const auto rowsWritten = [&](std::int32_t rows) {
      progress.count("writing", rows, spilled ? spilled->rows().height : (options.view ? store.viewImage : whole).height());
    };
    if (spilled) {
      if (formatForOutputName(options.output) == ImageFormat::kPgm) {
        writePgm(spilled->rows(), *output, rowsWritten);
      } else {
        writePng(spilled->rows(), *output, rowsWritten);
      }
    } else {
      GreyImage& image = options.view ? store.viewImage : whole;
      writeInLook(image, options.look, placement, formatForOutputName(options.output), *output, rowsWritten);
    }
    output->commit();
    if (table) table->commit();
    return kExitSuccess;
  } catch (const AppError& error) {
    progress.clear();
    std::fprintf(stderr, "spectrum-render: %s\n", error.what());
  } catch (const std::bad_alloc&) {
    progress.clear();
    std::fprintf(stderr, "spectrum-render: Out of memory\n");
  }
  return kExitFailure;
}

}  // namespace spectrum
