#include "analysis/fft_twiddles.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <mutex>

#include "analysis/fft.h"

namespace spectrum {

namespace {

constexpr std::int32_t kLargestLog2 = 12;

FftTwiddles buildTwiddles(std::int32_t pointCount) {
  FftTwiddles table;
  table.pointCount = pointCount;
  const std::size_t n = static_cast<std::size_t>(pointCount);
  table.wr.resize(n > 1 ? n - 1 : 0);
  table.wi.resize(table.wr.size());
  // Exactly complexFFT's stage recurrence for inverse = true (sgn = -1), statement for statement.
  const int sgn = -1;
  for (std::size_t h = 1; h < n; h *= 2) {
    const std::size_t blockWidth = 2 * h;
    const double theta = kTwoPi / static_cast<double>(sgn * static_cast<std::int64_t>(blockWidth));
    const double halfSine = std::sin(0.5 * theta);
    const double alpha = (halfSine * halfSine) * (-2.0);
    const double beta = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (std::size_t k = 0; k < h; ++k) {
      table.wr[h - 1 + k] = wr;
      table.wi[h - 1 + k] = wi;
      const double wt = wr;
      wr = ((wr * alpha) - (wi * beta)) + wr;
      wi = ((wi * alpha) + (wt * beta)) + wi;
    }
  }
  // The same reversal walk as complexFFT's.
  table.bitReversed.resize(n);
  std::size_t q = 0;
  for (std::size_t p = 0; p < n; ++p) {
    table.bitReversed[p] = static_cast<std::uint32_t>(q);
    std::size_t m = n / 2;
    while (m >= 1 && q >= m) {
      q -= m;
      m /= 2;
    }
    q += m;
  }
  return table;
}

}  // namespace

const FftTwiddles& inverseFftTwiddles(std::int32_t pointCount) {
  static std::array<std::once_flag, kLargestLog2 + 1> built;
  static std::array<FftTwiddles, kLargestLog2 + 1> tables;
  std::int32_t log2 = 0;
  while ((std::int32_t{1} << log2) < pointCount && log2 < kLargestLog2) ++log2;
  std::call_once(built[static_cast<std::size_t>(log2)], [&] { tables[static_cast<std::size_t>(log2)] = buildTwiddles(std::int32_t{1} << log2); });
  return tables[static_cast<std::size_t>(log2)];
}

}  // namespace spectrum
