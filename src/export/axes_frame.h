#pragma once

#include <cstdint>

#include "common/grey_image.h"
#include "view/axes_placement.h"
#include "view/view_choices.h"

namespace spectrum {

// What each pixel of a framed picture is.
inline constexpr std::uint8_t kFramePicture = 0;
inline constexpr std::uint8_t kFrameWhite = 1;
inline constexpr std::uint8_t kFrameBlack = 2;

// The picture with a frequency scale on its left, a time scale under it and the colour bar of the
// look's level scale on its right, the marks and labels of the window's scales and legend (the
// same tick functions) written with a built-in 5 x 7 pixel font, as the renderer has no fonts of
// its own: canvas holds the picture's levels at its place and the bar's levels at its own (upside
// down for the inverse grey palette, whose picture levels are given inverted), and overlay says
// for every pixel whether it shows levels or is white or black. Returns the canvas column where the
// picture starts.
std::int32_t frameWithAxes(const GreyImage& picture, const AxesPlacement& placement, const ViewChoices& look,
                   GreyImage& canvas, GreyImage& overlay);

// Pixels a label takes across in that font.
std::int32_t labelWidth(const char* utf8);

}  // namespace spectrum
