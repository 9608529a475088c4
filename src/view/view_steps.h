#pragma once

#include <cstdint>

#include "view/zoom_level.h"

namespace spectrum {

// The ways the picture moves in time from the keyboard and the wheel, in the scroll bar's units.
enum class ViewStep { kBack, kForward, kPageBack, kPageForward, kHome, kEnd };

// The scroll value after a step: one value (a column, or a view pixel zoomed out; several of them
// on a range past 32 bits, see ZoomGeometry::scrollUnit), one view, or
// an end of the range; always inside [0, maximum].
std::int32_t scrollValueAfter(ViewStep step, std::int32_t value, const ZoomGeometry& geometry, std::int32_t viewWidth);

// The scroll value after the wheel turned by angleDelta eighths of a degree (120 a notch,
// positive away from the user, which goes back in time): a tenth of the view per notch, a
// whole view with wholeViews.
std::int32_t scrollValueAfterWheel(std::int32_t angleDelta, bool wholeViews, std::int32_t value,
                                   const ZoomGeometry& geometry, std::int32_t viewWidth);

}  // namespace spectrum
