/*
 * Runs the transform in place on interleaved doubles: a bit-reversal permutation, then butterfly
 * stages in the order the walks of fft_walks.h give, then division by N for the inverse only.
 */
#include "analysis/fft.h"

#include <cassert>
#include <cstddef>
#include <utility>

#include "analysis/fft_walks.h"

namespace spectrum {

void complexFFT(TReal1DArray& values, std::int32_t pointCount, bool inverse) {
  if (pointCount <= 0) return;
  const std::size_t n = static_cast<std::size_t>(pointCount);
  assert((n & (n - 1)) == 0 && values.size() >= 2 * n);
  double* const v = values.data();

  // Swapping only when p < q means a pair offered in either order, or a point paired with itself,
  // is exchanged at most once.
  forEachBitReversal(n, [v](std::size_t p, std::size_t q) {
    if (p < q) {
      std::swap(v[2 * p], v[2 * q]);
      std::swap(v[2 * p + 1], v[2 * q + 1]);
    }
  });

  // Point q is written first because both new values need p's old value; with n = 8 and h = 2, k =
  // 1 pairs points (1, 3) and (5, 7).
  forEachStageTwiddle(n, inverse, [v, n](std::size_t h, std::size_t k, double wr, double wi) {
    for (std::size_t b = 0; b < n; b += 2 * h) {
      const std::size_t p = b + k;
      const std::size_t q = p + h;
      const double tr = (wr * v[2 * q]) - (wi * v[2 * q + 1]);
      const double ti = (wr * v[2 * q + 1]) + (wi * v[2 * q]);
      v[2 * q] = v[2 * p] - tr;
      v[2 * q + 1] = v[2 * p + 1] - ti;
      v[2 * p] = v[2 * p] + tr;
      v[2 * p + 1] = v[2 * p + 1] + ti;
    }
  });

  // Only the inverse scales, so its sums carry the 1/N factor.
  if (inverse) {
    const double divisor = static_cast<double>(pointCount);
    for (std::size_t i = 0; i < 2 * n; ++i) v[i] = v[i] / divisor;
  }
}

}  // namespace spectrum
