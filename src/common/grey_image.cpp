#include "common/grey_image.h"

#include <algorithm>

namespace spectrum {

// A negative size gives an empty image rather than a wrapped-around allocation.
GreyImage::GreyImage(std::int32_t width, std::int32_t height)
    : width_(std::max<std::int32_t>(width, 0)),
      height_(std::max<std::int32_t>(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kWhite) {}

}  // namespace spectrum
