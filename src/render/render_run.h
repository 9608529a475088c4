#pragma once

#include "render/render_options.h"

namespace spectrum {

// Loads options.input with the viewer's loaders, builds its spectrogram with the viewer's
// builder and writes the whole image, the composed view, or the whole image's columns of --from
// and --to, to options.output. Messages go to
// standard error; a progress line too when standard error is a terminal.
// Returns kExitSuccess, kExitFailure (the message has been printed, no output file left behind)
// or kExitRejected (the WAV loader refused the header; report and verdict printed).
int runRender(const RenderOptions& options);

}  // namespace spectrum
