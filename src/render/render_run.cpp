#include "render/render_run.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include <unistd.h>

#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "common/app_error.h"
#include "common/number_format.h"
#include "display/view_composer.h"
#include "render/console_dialogs.h"
#include "render/image_writers.h"
#include "render/output_file.h"
#include "render/progress_line.h"
#include "render/zoomed_render.h"
#include "signal/load_context.h"
#include "signal/raw_data_loader.h"
#include "signal/signal_store.h"
#include "signal/sound_file_loader.h"
#include "signal/wav_loader.h"

namespace spectrum {

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// What a W x H paint box scrolled to the requested column shows: only the columns on screen are
// computed. The position is clamped into the scroll range, as the window's scroll bar does.
void composeRequestedView(const RenderOptions& options, SignalStore& store, const AnalysisSettings& settings) {
  const std::int32_t position =
      std::min(options.view->position, scrollMaximum(store.columnCount, options.view->width));
  TiledSpectrogram tiles(defaultTileCacheBytes(), defaultBuildThreads());
  tiles.setAnalysis(signalSpanOf(store), store.signalGeneration, settings);
  tiles.computeNow(position, std::int64_t{position} + options.view->width);
  composeView(tiles, position, store.viewImage);
}

// The whole spectrogram, when it fits the memory bound that the on-demand analysis keeps to.
GreyImage wholeImage(const SignalStore& store, const AnalysisSettings& settings, ProgressLine& progress) {
  const std::int64_t width = spectrogramWidth(signalSpanOf(store).count, settings);
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(settings.rows());
  const std::size_t bound = defaultTileCacheBytes();
  if (bytes > bound) {
    throw AppError("The whole image (" + std::to_string(width) + " x " + std::to_string(settings.rows()) +
                   " pixels, " + std::to_string((bytes + kMegabyte - 1) / kMegabyte) +
                   " MiB) exceeds the memory limit of " + std::to_string(bound / kMegabyte) +
                   " MiB; use --view, or raise the limit with SPECTRUM_CACHE_MB");
  }
  progress.phase("analysing...");
  return wholeSpectrogram(signalSpanOf(store), settings, [&](std::int64_t done, std::int64_t total) {
    progress.count("analysing", done, total);
  });
}

}  // namespace

int runRender(const RenderOptions& options) {
  ProgressLine progress(stderr, isatty(STDERR_FILENO) == 1);
  try {
    // Made first, so that an output that cannot be written fails before a long analysis.
    OutputFile output(options.output);

    SignalStore store;
    ConsoleDialogs dialogs(stderr, options.rateText, options.channel, options.report, [&] { progress.clear(); });
    const AnalysisSettings settings{options.fftSize, shiftDivisorForIndex(options.shiftIndex)};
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

    GreyImage whole;
    if (options.view) {
      progress.phase("analysing...");
      if (options.zoom.oneToOne()) composeRequestedView(options, store, settings);
      else composeZoomedView(options, store, settings);
    } else if (!options.zoom.oneToOne()) {
      progress.phase("analysing...");
      whole = zoomedWholeImage(options, store, settings);
    } else {
      whole = wholeImage(store, settings, progress);
    }
    const GreyImage& image = options.view ? store.viewImage : whole;

    const auto rowsWritten = [&](std::int32_t rows) { progress.count("writing", rows, image.height()); };
    if (formatForOutputName(options.output) == ImageFormat::kPgm) {
      writePgm(image, output, rowsWritten);
    } else {
      writePng(image, output, rowsWritten);
    }
    output.commit();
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
