/*
 * Composes a grey view image through one ViewComposer in one of three ways chosen on each call.
 * The first way composes the overview source when the geometry has overview bins and an overview
 * is given. The second, when zoomed out, composes the columns directly. Otherwise the covered
 * columns are composed into a narrow image with one pixel per column, and each column is copied
 * across the view pixels that take it. The widened_ flag set by compose tells pending() and
 * shown() whether to pass on the inner composer's view columns or translate narrow columns to view
 * pixels, so both reflect only the latest compose.
 */
#include "view/zoomed_view.h"

#include <algorithm>
#include <cstring>

namespace spectrum {

const std::vector<ViewColumns>& ZoomedComposer::pending() const {
  return widened_ ? pending_ : composer_.pending();
}

void ZoomedComposer::compose(const ColumnSource& columns, const ColumnSource* overview, const ZoomGeometry& geometry,
                             std::int64_t scrollValue, GreyImage& view) {
  // Cleared first so both direct paths leave pending() and shown() reporting the inner composer's
  // results.
  widened_ = false;
  if (geometry.overviewBins() && overview != nullptr) {
    composer_.compose(*overview, geometry.sourcePosition(scrollValue), view);
    return;
  }
  const ZoomLevel& zoom = geometry.zoom();
  if (zoom.kind == ZoomLevel::Kind::kOut) {
    composer_.compose(columns, geometry.sourcePosition(scrollValue), view);
    return;
  }

  widened_ = true;
  pending_.clear();
  const std::int32_t viewWidth = view.width();
  const std::int32_t viewHeight = view.height();
  if (viewWidth == 0 || viewHeight == 0) return;
  // The columns shown, from the first one, and the narrow column each view pixel takes.
  const std::int64_t first = geometry.columnsAt(scrollValue, 0).first;
  const std::int64_t last = geometry.columnsAt(scrollValue, viewWidth - 1).first;
  // Example: if pixel 0 covers column 100 and the last pixel covers column 103, narrowWidth is 4
  // and every pixel maps to an offset 0 to 3.
  const auto narrowWidth = static_cast<std::int32_t>(last - first + 1);
  narrowColumnOf_.resize(static_cast<std::size_t>(viewWidth));
  for (std::int32_t x = 0; x < viewWidth; ++x) {
    narrowColumnOf_[static_cast<std::size_t>(x)] =
        static_cast<std::int32_t>(geometry.columnsAt(scrollValue, x).first - first);
  }
  // Kept across calls and reallocated only when its size changes.
  if (narrow_.width() != narrowWidth || narrow_.height() != viewHeight) narrow_ = GreyImage(narrowWidth, viewHeight);
  composer_.compose(columns, first, narrow_);

  for (std::int32_t y = 0; y < viewHeight; ++y) {
    const std::uint8_t* in = narrow_.row(y);
    std::uint8_t* out = view.row(y);
    for (std::int32_t x = 0; x < viewWidth; ++x) out[x] = in[narrowColumnOf_[static_cast<std::size_t>(x)]];
  }
  // Pending narrow columns become the runs of view pixels that take them.
  const std::vector<ViewColumns>& narrowPending = composer_.pending();
  std::size_t run = 0;
  // One forward pass over the pending runs, which assumes the mapped columns rise with x. For
  // example, run {2, 3} with pixels mapped 1, 1, 2, 2, 3 gives the view run {2, 4}.
  for (std::int32_t x = 0; x < viewWidth && run < narrowPending.size(); ++x) {
    const std::int32_t column = narrowColumnOf_[static_cast<std::size_t>(x)];
    while (run < narrowPending.size() && narrowPending[run].end <= column) ++run;
    if (run == narrowPending.size()) break;
    if (column < narrowPending[run].first) continue;
    // A pixel next to the last run extends it rather than starting a new run.
    if (!pending_.empty() && pending_.back().end == x) {
      pending_.back().end = x + 1;
    } else {
      pending_.push_back({x, x + 1});
    }
  }
}

ViewColumns ZoomedComposer::shown() const {
  if (!widened_) return composer_.shown();
  // Widened, each view pixel shows the narrow column it covers.
  const ViewColumns narrow = composer_.shown();
  // Stays {0, 0} when no view pixel maps into the narrow shown range.
  ViewColumns wide{0, 0};
  bool found = false;
  for (std::size_t x = 0; x < narrowColumnOf_.size(); ++x) {
    const std::int32_t column = narrowColumnOf_[x];
    if (column < narrow.first || column >= narrow.end) continue;
    if (!found) wide.first = static_cast<std::int32_t>(x);
    found = true;
    wide.end = static_cast<std::int32_t>(x) + 1;
  }
  return wide;
}

}  // namespace spectrum
