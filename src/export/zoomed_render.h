#pragma once

#include <cstdint>

#include "analysis/analysis_settings.h"
#include "common/grey_image.h"
#include "signal/signal_store.h"
#include "view/zoom_level.h"

namespace spectrum {

// The whole spectrogram at a zoom other than 1:1 and fit: each column widened to k pixels, or
// one column per k columns (their maximum), every row kept. Fails like the whole image when the
// result exceeds the memory bound.
GreyImage zoomedWholeImage(const ZoomLevel& zoom, const SignalStore& store, const AnalysisSettings& settings);

}  // namespace spectrum
