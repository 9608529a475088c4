#pragma once

#include <cstdint>

#include "analysis/grey_image.h"

namespace spectrum {

// The scroll bar's Max for a view W pixels wide: columnCount - W, or 0 when the view is wider.
std::int32_t scrollMaximum(std::int32_t columnCount, std::int32_t viewWidth);

// The grey painted where the view reaches past the spectrogram's right edge.
inline constexpr std::uint8_t kBeyondSpectrogram = GreyImage::kWhite;

// Composes the visible window into view (which keeps its size): view column x shows spectrogram
// column position + x, one column per pixel; all spectrogram rows are scaled onto the view's
// height with one uniform factor, averaging the rows that merge into one view row (area
// averaging). Columns whose source lies outside the spectrogram get kBeyondSpectrogram.
void composeView(const GreyImage& spectrogram, std::int32_t position, GreyImage& view);

}  // namespace spectrum
