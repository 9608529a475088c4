#include "render/render_run.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tile_cache.h"
#include "common/app_error.h"
#include "common/failure_message.h"
#include "common/number_format.h"
#include "common/output_file.h"
#include "export/column_range_image.h"
#include "export/image_writers.h"
#include "export/look_image.h"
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
#include "view/spectrogram_view.h"

namespace spectrum {

namespace {

// What the image shows: a picture made in memory with its scales' placement (the composed view,
// or the whole recording at a zoom), or columns of the whole image one pixel each, computed a few
// tiles at a time as they are written.
struct ImageToWrite {
  GreyImage picture;
  AxesPlacement placement;
  std::optional<ColumnRange> columns;
};

// What a W x H paint box scrolled to the requested position shows, as the window composes it:
// only what is on screen is computed. The position is clamped into the scroll range, as the
// window's scroll bar does.
ImageToWrite composedView(const RenderOptions& options, SignalStore& store, const AnalysisSettings& settings) {
  SpectrogramView view(store, defaultTileCacheBytes(), defaultBuildThreads());
  view.makeFFT(settings, options.view->width, options.view->height);
  view.setLook(options.look);
  view.zoomTo(options.zoom, 0, 0);  // the position is the command line's, whatever the zoom keeps
  const std::int32_t value = view.geometry().scrollValueOfPosition(options.view->position);
  view.computeNow(value);
  view.compose(value, store.viewImage);
  return {std::move(store.viewImage), view.axesPlacement(value), std::nullopt};
}

// The whole recording at a zoom other than 1:1: each column widened, or the maximum of k columns
// per pixel.
ImageToWrite zoomedWhole(const RenderOptions& options, const SignalStore& store, const AnalysisSettings& settings) {
  ImageToWrite image;
  image.picture = zoomedWholeImage(options.zoom, store, settings);
  const double secondsPerColumn = static_cast<double>(settings.hop()) / std::max(store.sampleRate, 1);
  image.placement.secondsPerColumn = options.zoom.kind == ZoomLevel::Kind::kIn ? secondsPerColumn / options.zoom.factor
                                                                              : secondsPerColumn * options.zoom.factor;
  image.placement.clock = static_cast<double>(store.sampleCount) / std::max(store.sampleRate, 1) >= 3600;
  image.placement.shown = shownFrequencies(bandRows(options.look.band, store.sampleRate, settings.fftSize),
                                           store.sampleRate, settings.fftSize);
  return image;
}

// The image the options ask for: --view, a zoomed whole image, the columns of --from and --to, or
// every column.
ImageToWrite imageToWrite(const RenderOptions& options, SignalStore& store, const AnalysisSettings& settings) {
  if (options.view) return composedView(options, store, settings);
  if (!options.zoom.oneToOne()) return zoomedWhole(options, store, settings);
  ImageToWrite image;
  if (options.fromSeconds || options.toSeconds) {
    image.columns =
        columnsOfSecondsRange(options.fromSeconds, options.toSeconds, store.sampleCount, store.sampleRate, settings);
  } else {
    image.columns = ColumnRange{0, spectrogramWidth(signalSpanOf(store).count, settings)};
  }
  return image;
}

// Writes the image in the look: a picture as it is, columns through writeColumnsInLook, which
// holds them in memory or, for a plain grey picture past the memory bound, in a temporary file.
void writeImage(ImageToWrite& image, const RenderOptions& options, const SignalStore& store,
                const AnalysisSettings& settings, OutputFile& output, ProgressLine& progress) {
  LineProgress rendering(progress, "rendering");
  const ImageFormat format = formatForOutputName(options.output);
  if (image.columns) {
    writeColumnsInLook({signalSpanOf(store), store.signalGeneration, store.sampleRate, settings}, options.look,
                       *image.columns, format, output, rendering);
    return;
  }
  writeInLook(image.picture, options.look, image.placement, format, output,
              reportingRows(rendering, 0, image.picture.height()));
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

    progress.phase("rendering...");
    ImageToWrite image = imageToWrite(options, store, settings);
    writeImage(image, options, store, settings, *output, progress);
    output->commit();
    if (table) table->commit();
    return kExitSuccess;
  } catch (const std::exception& error) {
    progress.clear();
    std::fprintf(stderr, "spectrum-render: %s\n", messageOfFailure(error).c_str());
  }
  return kExitFailure;
}

}  // namespace spectrum
