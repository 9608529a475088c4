#pragma once

#include <cstdint>

#include "common/ap.h"

namespace spectrum {

// In-place radix-2 decimation-in-time DFT of pointCount complex points: point p has its real part
// at values[2p] and its imaginary part at values[2p + 1]; elements from 2 * pointCount on are
// neither read nor written.
//   inverse == false: X_k = sum_p x_p * exp(+2*pi*i*p*k/N), unscaled.
//   inverse == true:  X_k = (1/N) * sum_p x_p * exp(-2*pi*i*p*k/N).
// Every floating-point operation runs in a fixed order (bit reversal, then stages whose twiddles
// come from a sine recurrence), so the results are reproducible to the last bit.
// Preconditions, asserted: pointCount is a power of two and values holds 2 * pointCount elements.
// A pointCount of 0 or below does nothing. Allocates nothing.
void complexFFT(TReal1DArray& values, std::int32_t pointCount, bool inverse);

}  // namespace spectrum
