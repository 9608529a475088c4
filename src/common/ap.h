#pragma once

#include <vector>

namespace spectrum {

// The growable array of 64-bit IEEE floats that the transform works in.
using TReal1DArray = std::vector<double>;

}  // namespace spectrum
