/*
 * Maps between zoom box items, command-line zoom values and ZoomLevel, and holds ZoomGeometry's
 * arithmetic. The item order is ×8, ×4, ×2, then 1:1 to 1:1024, then the fitted view. zoomOfItem
 * and itemOfZoom convert by index, and zoomStep moves along that order. ZoomGeometry derives the
 * position range from the zoom, the frame count and the width, and scrollUnit compresses that
 * range into 32 bits. positionOf and scrollValueOfPosition convert between the two. columnsAt,
 * columnsShown, pixelOfColumn and scrollValueFor all go through positionOf.
 */
#include "view/zoom_level.h"

#include <algorithm>
#include <limits>

#include "common/translation.h"

namespace spectrum {

namespace {

constexpr std::int32_t kFinestIn = 8;
constexpr std::int32_t kCoarsestOut = 1024;

// Rounds toward minus infinity for a positive b: floorDiv(-3, 2) = -2, where -3 / 2 gives -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::int32_t clampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::vector<std::string> zoomItemTexts() {
  std::vector<std::string> items;
  // k takes the values 8, 4 and 2, so three items come first and 1:1 lands at index 3, which is
  // kOneToOneItem.
  for (std::int32_t k = kFinestIn; k >= 2; k /= 2) items.push_back("×" + std::to_string(k));
  for (std::int32_t k = 1; k <= kCoarsestOut; k *= 2) items.push_back("1:" + std::to_string(k));
  items.push_back(translate("ZoomLevel", "Весь файл"));
  return items;
}

ZoomLevel zoomOfItem(std::int32_t index) {
  // There are 3 zoom-in items, 11 zoom-out items and the fitted one, so the last index is 14.
  const auto last = static_cast<std::int32_t>(zoomItemTexts().size()) - 1;
  index = std::clamp(index, 0, last);
  if (index == last) return ZoomLevel::fit();
  if (index < kOneToOneItem) return ZoomLevel::in(kFinestIn >> index);
  // Index 1 gives 8 >> 1 = 4, that is ×4. Index 5 gives 1 << 2 = 4, that is 1:4.
  return ZoomLevel::out(1 << (index - kOneToOneItem));
}

std::int32_t itemOfZoom(const ZoomLevel& zoom) {
  const auto count = static_cast<std::int32_t>(zoomItemTexts().size());
  for (std::int32_t i = 0; i < count; ++i) {
    if (zoomOfItem(i) == zoom) return i;
  }
  // A zoom not in the list, such as out(3) or in(16), falls back to the 1:1 item.
  return kOneToOneItem;
}

ZoomLevel zoomStep(const ZoomLevel& zoom, std::int32_t steps, std::int64_t frameCount, std::int32_t viewWidth) {
  if (zoom.kind == ZoomLevel::Kind::kFit && steps < 0) {
    std::int32_t k = 1;
    while (k < kCoarsestOut && std::int64_t{k} * 2 * std::max(viewWidth, 1) <= frameCount) k *= 2;
    return zoomOfItem(itemOfZoom(ZoomLevel::out(k)) + steps + 1);
  }
  return zoomOfItem(itemOfZoom(zoom) + steps);
}

std::optional<ZoomLevel> parseZoomArgument(std::string_view text) {
  if (text == "fit") return ZoomLevel::fit();
  for (std::int32_t k = kFinestIn; k >= 2; k /= 2) {
    if (text == std::to_string(k) + "x") return ZoomLevel::in(k);
  }
  for (std::int32_t k = 1; k <= kCoarsestOut; k *= 2) {
    if (text == std::to_string(k)) return ZoomLevel::out(k);
  }
  return std::nullopt;
}

ZoomGeometry::ZoomGeometry(const ZoomLevel& zoom, std::int64_t frameCount, std::int32_t viewWidth)
    : zoom_(zoom), frameCount_(std::max<std::int64_t>(frameCount, 0)), viewWidth_(std::max(viewWidth, 0)) {}

std::int64_t ZoomGeometry::positionMaximum() const {
  switch (zoom_.kind) {
    case ZoomLevel::Kind::kIn:
      // For 1000 frames in an 800-pixel view at ×4, 200 columns fit, so the last position is 800.
      return std::max<std::int64_t>(frameCount_ - viewWidth_ / zoom_.factor, 0);
    case ZoomLevel::Kind::kOut: {
      // Rounding up keeps a partly filled last pixel reachable. For 1000 frames at 1:4 in a
      // 200-pixel view there are 250 pixels, so the last position is 50.
      const std::int64_t pixels = (frameCount_ + zoom_.factor - 1) / zoom_.factor;
      return std::max<std::int64_t>(pixels - viewWidth_, 0);
    }
    case ZoomLevel::Kind::kFit:
      break;
  }
  return 0;
}

std::int64_t ZoomGeometry::scrollUnit() const {
  constexpr std::int64_t kLargestValue = std::numeric_limits<std::int32_t>::max();
  const std::int64_t range = positionMaximum();
  // A range of 5000000000 gives a unit of ceil(5000000000 / 2147483647) = 3.
  return range <= kLargestValue ? 1 : (range + kLargestValue - 1) / kLargestValue;
}

std::int32_t ZoomGeometry::scrollMaximum() const {
  const std::int64_t unit = scrollUnit();
  // The maximum is rounded up, so the range is still covered; 5000000000 with unit 3 gives
  // 1666666667.
  return clampToInt32((positionMaximum() + unit - 1) / unit);
}

std::int64_t ZoomGeometry::positionOf(std::int64_t scrollValue) const {
  if (zoom_.kind == ZoomLevel::Kind::kFit) return 0;
  const std::int64_t unit = scrollUnit();
  if (unit == 1) return scrollValue;
  const std::int64_t maximum = scrollMaximum();
  // The last value covers the remainder of the range, so that the end is reached exactly.
  if (scrollValue >= maximum) return positionMaximum() + (scrollValue - maximum) * unit;
  return scrollValue * unit;
}

std::int32_t ZoomGeometry::scrollValueOfPosition(std::int64_t position) const {
  const std::int64_t range = positionMaximum();
  if (position >= range) return scrollMaximum();
  // Negative positions floor to a negative value, which is then clamped to 0.
  return clampToInt32(floorDiv(position, scrollUnit()));
}

ColumnRange ZoomGeometry::columnsAt(std::int64_t scrollValue, std::int64_t x) const {
  switch (zoom_.kind) {
    case ZoomLevel::Kind::kIn: {
      // floorDiv keeps pixels left of x = 0 on the column before the position, instead of rounding
      // them onto it.
      const std::int64_t column = positionOf(scrollValue) + floorDiv(x, zoom_.factor);
      return {column, column + 1};
    }
    case ZoomLevel::Kind::kOut: {
      // At 1:4 with position 10, pixel 3 covers columns 52 to 56.
      const std::int64_t column = (positionOf(scrollValue) + x) * zoom_.factor;
      return {column, column + zoom_.factor};
    }
    case ZoomLevel::Kind::kFit:
      break;
  }
  if (viewWidth_ == 0) return {0, 0};
  const PeakBins bins{0, frameCount_, viewWidth_};
  // The range is widened to at least one column even when neighbouring pixels start at the same
  // column.
  return {bins.first(x), std::max(bins.first(x) + 1, bins.first(x + 1))};
}

ColumnRange ZoomGeometry::columnsShown(std::int64_t scrollValue) const {
  if (viewWidth_ == 0) return {0, 0};
  const std::int64_t first = std::clamp<std::int64_t>(columnsAt(scrollValue, 0).first, 0, frameCount_);
  // The first and last pixels' ranges bound the view, clamped to the frames.
  return {first, std::clamp<std::int64_t>(columnsAt(scrollValue, viewWidth_ - 1).end, first, frameCount_)};
}

std::int32_t ZoomGeometry::scrollValueFor(std::int64_t column, std::int64_t x) const {
  std::int64_t value = 0;
  switch (zoom_.kind) {
    case ZoomLevel::Kind::kIn:
      value = column - floorDiv(x, zoom_.factor);
      break;
    case ZoomLevel::Kind::kOut:
      value = floorDiv(column, zoom_.factor) - x;
      break;
    case ZoomLevel::Kind::kFit:
      break;
  }
  return scrollValueOfPosition(value);
}

std::optional<std::int64_t> ZoomGeometry::pixelOfColumn(std::int64_t scrollValue, std::int64_t column) const {
  // Pixels cover ever later columns from left to right: the first one reaching past the column.
  std::int64_t low = 0;
  std::int64_t high = viewWidth_;
  while (low < high) {
    const std::int64_t middle = low + (high - low) / 2;
    if (columnsAt(scrollValue, middle).end > column) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  // low == viewWidth_ means no pixel reaches past column. A first pixel starting after column
  // means the column lies left of the view.
  if (low == viewWidth_ || columnsAt(scrollValue, low).first > column) return std::nullopt;
  return low;
}

std::optional<PeakBins> ZoomGeometry::overviewBins() const {
  if (zoom_.kind == ZoomLevel::Kind::kOut && zoom_.factor > 1) return PeakBins{zoom_.factor, frameCount_, 0};
  // Zoom-in and 1:1 have no overview, and the fitted view has one only when frames outnumber
  // pixels.
  if (zoom_.kind == ZoomLevel::Kind::kFit && frameCount_ > viewWidth_) return PeakBins{0, frameCount_, viewWidth_};
  return std::nullopt;
}

std::int64_t anchoredColumn(const std::optional<ZoomAnchor>& last, const ZoomGeometry& geometry,
                            std::int32_t scrollValue, std::int64_t x) {
  // All of pixel, scroll value and zoom must match. Any scroll or zoom change since the last step
  // makes the column under x be read afresh.
  if (last && last->x == x && last->scrollValue == scrollValue && last->zoom == geometry.zoom()) return last->column;
  return geometry.columnsAt(scrollValue, x).first;
}

}  // namespace spectrum
