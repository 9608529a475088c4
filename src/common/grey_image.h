#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace spectrum {

// An 8-bit grey raster: 0 is black, 255 white. Row-major, pixel (x, y) at y * width + x, so that
// a row of the view is one contiguous run. A new image is white all over.
class GreyImage {
 public:
  static constexpr std::uint8_t kWhite = 255;

  GreyImage() = default;  // the empty 0 x 0 image
  // Throws std::bad_alloc when the pixels cannot be allocated; callers turn that into the user's
  // message.
  // A negative width or height counts as 0.
  GreyImage(std::int32_t width, std::int32_t height);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  std::size_t byteCount() const { return pixels_.size(); }

  std::uint8_t* row(std::int32_t y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint8_t* row(std::int32_t y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

  std::uint8_t pixel(std::int32_t x, std::int32_t y) const { return row(y)[x]; }
  // Writes outside the image are skipped.
  void setPixel(std::int32_t x, std::int32_t y, std::uint8_t level) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) row(y)[x] = level;
  }

  friend bool operator==(const GreyImage&, const GreyImage&) = default;

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace spectrum
