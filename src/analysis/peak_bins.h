#pragma once

#include <algorithm>
#include <cstdint>

namespace spectrum {

// Which spectrogram columns each pixel of an overview covers. With columnsPerPixel k > 0, pixel x
// covers columns [k x, k x + k) that exist; with k == 0 the whole recording is fitted into
// fitWidth pixels, pixel x covering floor(x C / W) .. max(floor(x C / W), floor((x + 1) C / W) - 1).
// An overview pixel shows the maximum of its columns' levels, row by row.
struct PeakBins {
  std::int64_t columnsPerPixel = 1;
  std::int64_t columnCount = 0;
  std::int32_t fitWidth = 0;

  bool fitted() const { return columnsPerPixel == 0; }
  std::int64_t pixelCount() const {
    if (columnCount <= 0) return 0;
    if (fitted()) return fitWidth;
    return (columnCount + columnsPerPixel - 1) / columnsPerPixel;
  }
  // First column of pixel x (any x: for x past the end it lies past the last column).
  std::int64_t first(std::int64_t x) const {
    if (fitted()) return fitWidth > 0 ? floorDiv(x * columnCount, fitWidth) : 0;
    return x * columnsPerPixel;
  }
  // One past the last column of pixel x that exists (not above columnCount).
  std::int64_t end(std::int64_t x) const {
    const std::int64_t a = first(x);
    const std::int64_t b = fitted() ? std::max(a + 1, first(x + 1)) : a + columnsPerPixel;
    return std::min(b, columnCount);
  }
  bool operator==(const PeakBins&) const = default;

 private:
  static std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
};

}  // namespace spectrum
