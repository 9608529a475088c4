#pragma once

// The two walks of the radix-2 transform that complexFFT runs and the twiddle tables replay: the
// bit-reversal order and the stages' sine recurrence. Written once, so that the tables hold the
// very doubles complexFFT computes.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace spectrum {

// The double nearest to 2*pi. Dividing it by a block width (a power of two) is exact, so every
// stage angle is the same double whatever the precision of the division.
inline constexpr double kTwoPi = 6.283185307179586476925286766559;

// Calls visit(p, q) for p = 0, 1, ..., n - 1, q being the index whose log2 n bits are those of p
// reversed. n is a power of two.
template <typename Visit>
void forEachBitReversal(std::size_t n, Visit&& visit) {
  // q runs through the reversed indices while p counts up.
  std::size_t q = 0;
  for (std::size_t p = 0; p < n; ++p) {
    visit(p, q);
    std::size_t m = n / 2;
    while (m >= 1 && q >= m) {
      q -= m;
      m /= 2;
    }
    q += m;
  }
}

// Calls visit(h, k, wr, wi) for every stage of half-width h = 1, 2, 4, ..., n / 2 and, within it,
// k = 0 .. h - 1, in that order: (wr, wi) is the stage's k-th twiddle factor,
// exp(sgn * 2*pi*i * k / (2h)) with sgn = -1 when inverse, +1 otherwise, as the sine recurrence
// gives it. The recurrence steps after each visit, so a visit may use the factor for any amount of
// work.
template <typename Visit>
void forEachStageTwiddle(std::size_t n, bool inverse, Visit&& visit) {
  const int sgn = inverse ? -1 : 1;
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
      visit(h, k, wr, wi);
      const double wt = wr;
      wr = ((wr * alpha) - (wi * beta)) + wr;
      wi = ((wi * alpha) + (wt * beta)) + wi;
    }
  }
}

}  // namespace spectrum
