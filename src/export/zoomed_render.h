#pragma once

#include <cstdint>

#include "analysis/analysis_settings.h"
#include "common/grey_image.h"
#include "signal/signal_store.h"
#include "view/zoom_level.h"

namespace spectrum {

// What the viewer shows in a view width pixels wide at a zoom other than 1:1 and a scroll position
// (clamped into the scroll range), into store.viewImage. Zoomed out, only the overview's pixels on
// screen are computed, walking their columns without holding them.
void composeZoomedView(const ZoomLevel& zoom, std::int32_t width, std::int32_t position, SignalStore& store,
                       const AnalysisSettings& settings);

// The whole spectrogram at a zoom other than 1:1 and fit: each column widened to k pixels, or
// one column per k columns (their maximum), every row kept. Fails like the whole image when the
// result exceeds the memory bound.
GreyImage zoomedWholeImage(const ZoomLevel& zoom, const SignalStore& store, const AnalysisSettings& settings);

}  // namespace spectrum
