#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/peak_bins.h"
#include "view/column_range.h"

namespace spectrum {

// How many pixels a spectrogram column takes in the view, or how many columns a pixel covers.
struct ZoomLevel {
  enum class Kind { kIn, kOut, kFit };
  Kind kind = Kind::kOut;
  // kIn: pixels per column (2 and more); kOut: columns per pixel (1 is one column per pixel).
  std::int32_t factor = 1;

  static ZoomLevel in(std::int32_t pixelsPerColumn) { return {Kind::kIn, pixelsPerColumn}; }
  static ZoomLevel out(std::int32_t columnsPerPixel) { return {Kind::kOut, columnsPerPixel}; }
  static ZoomLevel fit() { return {Kind::kFit, 0}; }
  bool oneToOne() const { return kind == Kind::kOut && factor == 1; }
  bool operator==(const ZoomLevel&) const = default;
};

// The zoom box's items, finest first: "×8", "×4", "×2", "1:1", "1:2" … "1:1024", «Весь файл».
std::vector<std::string> zoomItemTexts();
ZoomLevel zoomOfItem(std::int32_t index);  // the index clamped into the list
std::int32_t itemOfZoom(const ZoomLevel& zoom);
inline constexpr std::int32_t kOneToOneItem = 3;

// The zoom one step finer (steps < 0) or coarser (steps > 0) along the items. Zooming in from
// «Весь файл» goes to the coarsest 1:k that still fills the view (1:1 when the recording has
// no more columns than the view has pixels), not to 1:1024, which on a short recording would show
// less than the whole.
ZoomLevel zoomStep(const ZoomLevel& zoom, std::int32_t steps, std::int64_t frameCount, std::int32_t viewWidth);

// spectrum-render's --zoom values: "8x", "4x", "2x", "1", "2", "4" … "1024" and "fit".
std::optional<ZoomLevel> parseZoomArgument(std::string_view text);

// The one place that turns view pixels, spectrogram columns and the scroll bar's value into each
// other at a zoom. The view scrolls over the analysis' frames (SignalStore::columnCount), column c
// showing frame c. Its position counts columns at 1:1 and zoomed in, view pixels (k columns each)
// zoomed out, and stands still at 0 with the whole recording fitted. The scroll bar's value is the
// position itself while the range of positions fits the bar's 32 bits; past that, one value stands
// for scrollUnit() positions, and the bar's maximum for the last position exactly.
class ZoomGeometry {
 public:
  ZoomGeometry(const ZoomLevel& zoom, std::int64_t frameCount, std::int32_t viewWidth);

  const ZoomLevel& zoom() const { return zoom_; }
  // The last position the view can scroll to (that of the recording's end at the right edge).
  std::int64_t positionMaximum() const;
  // Positions per scroll value: 1 while positionMaximum() fits 32 bits, else the fewest that
  // bring it into them.
  std::int64_t scrollUnit() const;
  // The scroll bar's Max: at 1:1 over a range that fits, exactly scrollMaximum(frameCount, viewWidth).
  std::int32_t scrollMaximum() const;
  // The position of a scroll value: value * scrollUnit(), the maximum standing for
  // positionMaximum(). With the whole recording fitted, 0.
  std::int64_t positionOf(std::int64_t scrollValue) const;
  // The scroll value of a position, clamped into the range: the last one at or before it, so
  // that what stands at the position is on screen at or right of where it was asked for.
  std::int32_t scrollValueOfPosition(std::int64_t position) const;
  // The columns view pixel x covers; empty when it covers none.
  ColumnRange columnsAt(std::int64_t scrollValue, std::int64_t x) const;
  // The columns the whole view covers at scrollValue, cut to [0, frameCount); first <= end.
  ColumnRange columnsShown(std::int64_t scrollValue) const;
  // The scroll value that puts column under view pixel x (as near as the range allows; within a
  // scroll unit right of x when a unit is several positions).
  std::int32_t scrollValueFor(std::int64_t column, std::int64_t x) const;
  // The first view pixel in [0, viewWidth) that covers column, or nothing when none does.
  std::optional<std::int64_t> pixelOfColumn(std::int64_t scrollValue, std::int64_t column) const;
  // The view's columns as an overview takes them (zoomed out, or fitted to more columns than
  // pixels): one overview pixel per view pixel. Empty otherwise.
  std::optional<PeakBins> overviewBins() const;
  // The first overview pixel, or the first column, in view pixel 0: the position of the value.
  std::int64_t sourcePosition(std::int64_t scrollValue) const { return positionOf(scrollValue); }

 private:
  ZoomLevel zoom_;
  std::int64_t frameCount_;
  std::int32_t viewWidth_;
};

// Where a zoom step about view pixel x left the view. Steps about the same pixel keep aiming at
// the column first under it, even when the scroll range held the view elsewhere on the way (as
// from «Весь файл» through the coarse levels, whose range is short).
struct ZoomAnchor {
  std::int64_t column = 0;
  std::int64_t x = 0;
  std::int32_t scrollValue = 0;
  ZoomLevel zoom;
};

// The column a zoom step about x from the view (geometry, scrollValue) keeps under x: the last
// step's column when the view has stayed where that step left it, else the column under x now.
std::int64_t anchoredColumn(const std::optional<ZoomAnchor>& last, const ZoomGeometry& geometry,
                            std::int32_t scrollValue, std::int64_t x);

}  // namespace spectrum
