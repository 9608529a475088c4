#include "render/render_run.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include <unistd.h>

#include "analysis/spectrogram_builder.h"
#include "common/app_error.h"
#include "common/number_format.h"
#include "display/view_composer.h"
#include "render/console_dialogs.h"
#include "render/image_writers.h"
#include "render/output_file.h"
#include "render/progress_line.h"
#include "signal/load_context.h"
#include "signal/raw_data_loader.h"
#include "signal/signal_store.h"
#include "signal/sound_file_loader.h"
#include "signal/wav_loader.h"

namespace spectrum {

namespace {

// The composed view when one is asked for, else the whole spectrogram. The position is clamped
// into the scroll range, as the window's scroll bar does with any position.
const GreyImage& imageToWrite(const RenderOptions& options, SignalStore& store) {
  if (!options.view) return store.spectrogram;
  const std::int32_t position =
      std::min(options.view->position, scrollMaximum(store.columnCount, options.view->width));
  composeView(store.spectrogram, position, store.viewImage);
  return store.viewImage;
}

}  // namespace

int runRender(const RenderOptions& options) {
  ProgressLine progress(stderr, isatty(STDERR_FILENO) == 1);
  try {
    // Made first, so that an output that cannot be written fails before a long analysis.
    OutputFile output(options.output);

    SignalStore store;
    ConsoleDialogs dialogs(stderr, options.rateText, options.channel, options.report, [&] { progress.clear(); });
    // The builder makes the view image at the requested size; without --view any size will do.
    const BuildRequest request{std::to_string(options.fftSize), options.shiftIndex,
                               options.view ? options.view->width : 1, options.view ? options.view->height : 1};
    LoadContext context{dialogs,
                        [&] {
                          // A file of one channel is asked nothing, yet has no second channel either.
                          if (options.channel && *options.channel > 1 && !dialogs.channelAsked()) {
                            throw AppError(missingChannelMessage(*options.channel, 1));
                          }
                          progress.phase("analysing...");
                          makeFFT(store, request, [&](std::int64_t done, std::int64_t total) {
                            progress.count("analysing", done, total);
                          });
                        },
                        [] {}, localeDecimalSeparator()};

    progress.phase("loading...");
    if (usesRawLoader(options)) {
      openDataFile(store, options.input, context);
    } else if (usesSoundFileLoader(options)) {
      openSoundFile(store, options.input, context);
    } else {
      openWaveFile(store, options.input, context);
    }
    if (dialogs.rejected()) return kExitRejected;

    if (options.view) progress.phase("composing...");
    const GreyImage& image = imageToWrite(options, store);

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
