#include "analysis/fft.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace spectrum {

void complexFFT(TReal1DArray& values, std::int32_t pointCount, bool inverse) {
  if (pointCount <= 0) return;
  const std::size_t n = static_cast<std::size_t>(pointCount);
  double* const v = values.data();
  const int sgn = inverse ? -1 : 1;

  // Bit reversal: q runs through the reversed indices while p counts up.
  std::size_t q = 0;
  for (std::size_t p = 0; p < n; ++p) {
    if (p < q) {
      std::swap(v[2 * p], v[2 * q]);
      std::swap(v[2 * p + 1], v[2 * q + 1]);
    }
    std::size_t m = n / 2;
    while (m >= 1 && q >= m) {
      q -= m;
      m /= 2;
    }
    q += m;
  }

  for (std::size_t h = 1; h < n; h *= 2) {
    const std::size_t blockWidth = 2 * h;
    const double theta = kTwoPi / static_cast<double>(sgn * static_cast<std::int64_t>(blockWidth));
    const double halfSine = std::sin(0.5 * theta);
    // alpha = cos(theta) - 1, written so that it keeps its precision for small angles.
    const double alpha = (halfSine * halfSine) * (-2.0);
    const double beta = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (std::size_t k = 0; k < h; ++k) {
      for (std::size_t b = 0; b < n; b += blockWidth) {
        const std::size_t p = b + k;
        const std::size_t qq = p + h;
        const double tr = (wr * v[2 * qq]) - (wi * v[2 * qq + 1]);
        const double ti = (wr * v[2 * qq + 1]) + (wi * v[2 * qq]);
        v[2 * qq] = v[2 * p] - tr;
        v[2 * qq + 1] = v[2 * p + 1] - ti;
        v[2 * p] = v[2 * p] + tr;
        v[2 * p + 1] = v[2 * p + 1] + ti;
      }
      const double wt = wr;
      wr = ((wr * alpha) - (wi * beta)) + wr;
      wi = ((wi * alpha) + (wt * beta)) + wi;
    }
  }

  if (inverse) {
    const double divisor = static_cast<double>(pointCount);
    for (std::size_t i = 0; i < 2 * n; ++i) v[i] = v[i] / divisor;
  }
}

}  // namespace spectrum
