#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysis_settings.h"
#include "common/grey_image.h"
#include "view/zoom_level.h"

namespace spectrum::testing_support {

// Noise at random loudness with a few loud clicks, so that a maximum differs from any one column.
std::vector<std::int16_t> clickySignal(std::int64_t count, std::uint32_t seed);

// The whole spectrogram image of the signal, painted frame by frame.
GreyImage referenceImage(const SignalSpan& signal, const AnalysisSettings& settings);

// What the view must show, from the whole image: each view pixel's covered columns (maximum over
// them, row by row), then the vertical area averaging of a plain composition.
GreyImage referenceView(const GreyImage& whole, const ZoomGeometry& geometry, std::int64_t scrollValue,
                        std::int32_t width, std::int32_t height);

}  // namespace spectrum::testing_support
