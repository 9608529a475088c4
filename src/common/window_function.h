#pragma once

#include <cstdint>

namespace spectrum {

// The window a frame is weighted with before its transform. Rectangular weights every sample 1:
// the frame enters the transform as it is. The coefficients, names and item texts are the
// analysis' (analysis/window_table.h); the store keeps the choice of the last build.
enum class WindowFunction : std::int32_t { kRect, kHann, kHamming, kBlackman, kBlackmanHarris, kFlatTop };

}  // namespace spectrum
