/*
 * Collects the pixels of the marker's cross in two ordered sets, so a pixel added by several arms
 * or edges is held only once. It then emits the white pixels that are not black, followed by the
 * black ones, all clipped to the picture. Drawing them in the returned order leaves black on top.
 */
#include "view/marker_cross.h"

#include <algorithm>
#include <set>
#include <utility>

namespace spectrum {

std::vector<MarkerPixel> markerCrossPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  std::set<std::pair<std::int32_t, std::int32_t>> black;
  std::set<std::pair<std::int32_t, std::int32_t>> white;
  // Each step of d adds one pixel to each black arm and one to each white edge row on either side.
  // With kMarkerArm at 10, the black cross holds 41 pixels.
  for (std::int32_t d = -kMarkerArm; d <= kMarkerArm; ++d) {
    black.insert({x + d, y});
    black.insert({x, y + d});
    for (const std::int32_t side : {-1, 1}) {
      white.insert({x + d, y + side});
      white.insert({x + side, y + d});
    }
  }
  // Caps at the arms' ends.
  for (const std::int32_t end : {-kMarkerArm - 1, kMarkerArm + 1}) {
    white.insert({x + end, y});
    white.insert({x, y + end});
  }
  std::vector<MarkerPixel> pixels;
  const auto inside = [&](const std::pair<std::int32_t, std::int32_t>& p) {
    return p.first >= 0 && p.first < width && p.second >= 0 && p.second < height;
  };
  for (const auto& p : white) {
    // The edge rows cross the other arm: (x, y - 1), for example, is an edge of the horizontal arm
    // but lies on the vertical one, so it stays black.
    if (inside(p) && !black.contains(p)) pixels.push_back({p.first, p.second, false});
  }
  for (const auto& p : black) {
    if (inside(p)) pixels.push_back({p.first, p.second, true});
  }
  return pixels;
}

}  // namespace spectrum
