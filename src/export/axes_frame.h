#pragma once

#include <cstdint>

#include "common/grey_image.h"
#include "view/axes_placement.h"

namespace spectrum {

// What each pixel of a framed picture is.
inline constexpr std::uint8_t kFramePicture = 0;
inline constexpr std::uint8_t kFrameWhite = 1;
inline constexpr std::uint8_t kFrameBlack = 2;

// The picture with a frequency scale on its left and a time scale under it, the marks and labels
// of the window's scales (the same tick functions) written with a built-in 5 x 7 pixel font, as
// the renderer has no fonts of its own: canvas holds the picture's levels at its place, and
// overlay says for every pixel whether it shows the picture or is white or black.
void frameWithAxes(const GreyImage& picture, const AxesPlacement& placement, GreyImage& canvas, GreyImage& overlay);

// Pixels a label takes across in that font.
std::int32_t labelWidth(const char* utf8);

}  // namespace spectrum
