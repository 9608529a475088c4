#pragma once

#include "analysis/analysis_settings.h"
#include "common/grey_image.h"
#include "render/render_options.h"
#include "signal/signal_store.h"

namespace spectrum {

// --view at a zoom other than 1:1: what the viewer shows at that zoom and scroll position, into
// store.viewImage. Zoomed out, only the overview's pixels on screen are computed, walking their
// columns without holding them.
void composeZoomedView(const RenderOptions& options, SignalStore& store, const AnalysisSettings& settings);

// The whole spectrogram at a zoom other than 1:1 and fit: each column widened to k pixels, or
// one column per k columns (their maximum), every row kept. Fails like the whole image when the
// result exceeds the memory bound.
GreyImage zoomedWholeImage(const RenderOptions& options, const SignalStore& store, const AnalysisSettings& settings);

}  // namespace spectrum
