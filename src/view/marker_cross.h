#pragma once

#include <cstdint>
#include <vector>

namespace spectrum {

// Pixels the marker's arms reach from its point.
inline constexpr std::int32_t kMarkerArm = 10;

struct MarkerPixel {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool black = false;  // else white
  bool operator==(const MarkerPixel&) const = default;
};

// The marker's thin cross at (x, y) in a picture width x height: one-pixel black arms edged with
// white on both sides, so that it shows on every palette, dark or light. Only pixels inside the
// picture, each once (black where an arm and an edge meet); the black ones last.
std::vector<MarkerPixel> markerCrossPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

}  // namespace spectrum
