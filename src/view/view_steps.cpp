#include "view/view_steps.h"

#include <algorithm>

namespace spectrum {

namespace {

// Scroll values in one view: columns zoomed in, view pixels otherwise, over the positions one
// value stands for; at least one.
std::int64_t valuesPerView(const ZoomGeometry& geometry, std::int32_t viewWidth) {
  const ZoomLevel& zoom = geometry.zoom();
  const std::int64_t positions = zoom.kind == ZoomLevel::Kind::kIn ? viewWidth / zoom.factor : viewWidth;
  return std::max<std::int64_t>(positions / geometry.scrollUnit(), 1);
}

std::int32_t clamped(std::int64_t value, const ZoomGeometry& geometry) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, geometry.scrollMaximum()));
}

}  // namespace

std::int32_t scrollValueAfter(ViewStep step, std::int32_t value, const ZoomGeometry& geometry, std::int32_t viewWidth) {
  const std::int64_t page = valuesPerView(geometry, viewWidth);
  switch (step) {
    case ViewStep::kBack:
      return clamped(std::int64_t{value} - 1, geometry);
    case ViewStep::kForward:
      return clamped(std::int64_t{value} + 1, geometry);
    case ViewStep::kPageBack:
      return clamped(value - page, geometry);
    case ViewStep::kPageForward:
      return clamped(value + page, geometry);
    case ViewStep::kHome:
      return 0;
    case ViewStep::kEnd:
      break;
  }
  return geometry.scrollMaximum();
}

std::int32_t scrollValueAfterWheel(std::int32_t angleDelta, bool wholeViews, std::int32_t value,
                                   const ZoomGeometry& geometry, std::int32_t viewWidth) {
  const std::int64_t page = valuesPerView(geometry, viewWidth);
  const std::int64_t perNotch = wholeViews ? page : std::max<std::int64_t>(page / 10, 1);
  // Fine-grained wheels send parts of a notch; they move in proportion, never by less than nothing.
  const std::int64_t move = -std::int64_t{angleDelta} * perNotch / 120;
  return clamped(value + move, geometry);
}

}  // namespace spectrum
