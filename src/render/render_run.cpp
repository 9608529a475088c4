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
#include "display/view_composer.h"
#include "render/console_dialogs.h"
#include "render/image_writers.h"
#include "render/output_file.h"
#include "render/progress_line.h"
#include "render/spilled_spectrogram.h"
#include "signal/load_context.h"
#include "signal/raw_data_loader.h"
#include "signal/signal_store.h"
#include "signal/sound_file_loader.h"
#include "signal/wav_loader.h"

namespace spectrum {

namespace {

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

    progress.phase("analysing...");
    const auto analysed = [&](std::int64_t done, std::int64_t total) { progress.count("analysing", done, total); };
    GreyImage whole;
    std::optional<TiledSpectrogram> tiles;
    std::optional<SpilledSpectrogram> spilled;
    ImageRows image;
    if (options.view) {
      composeRequestedView(options, store, settings);
      image = rowsOf(store.viewImage);
    } else if (wholeImageFits(store, settings)) {
      whole = wholeSpectrogram(signalSpanOf(store), settings, analysed);
      image = rowsOf(whole);
    } else {
      // Larger than memory may hold: computed tile by tile and written out through a temporary file.
      tiles.emplace(kSpillCacheBytes, defaultBuildThreads());
      tiles->setAnalysis(signalSpanOf(store), store.signalGeneration, settings);
      spilled.emplace(*tiles, defaultTileCacheBytes(), analysed);
      image = spilled->rows();
    }

    const auto rowsWritten = [&](std::int32_t rows) { progress.count("writing", rows, image.height); };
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
