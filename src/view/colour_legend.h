#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/level_mapping.h"
#include "view/axis_ticks.h"

namespace spectrum {

// The colour bar beside the picture with «Шкалы»: what a colour means. The bar is drawn in levels
// through the picture's palette, level 255 at its top pixel and 0 at its bottom one.

// The level of pixel y (0 at the top) of a bar pixels high: round(255 (pixels - 1 - y) / (pixels - 1)).
std::uint8_t legendLevelAt(std::int32_t y, std::int32_t pixels);

// Marks along a bar pixels high, as plain numbers: on the decibel scale from 0 dB at the top to the
// floor at the bottom ("−20"); on a linear scale |X| from 0 at the bottom to 510 / gain, the
// magnitude level 255 stands for, at the top, on decimal steps at least minimumSpacing apart.
std::vector<AxisTick> legendTicks(const LevelMapping& levels, std::int32_t pixels, double minimumSpacing,
                                  std::string_view decimalSeparator);

// What the bar's numbers are, written once under it: "дБ" or "|X|".
std::string legendUnit(const LevelMapping& levels);

}  // namespace spectrum
