/*
 * Builds and caches, for each power-of-two size, the inverse-transform twiddle factors and
 * bit-reversal order by replaying the walks of fft_walks.h into flat arrays. There is one table
 * per log2 from 0 to 12, and each is built once under its own once_flag.
 */
#include "analysis/fft_twiddles.h"

#include <array>
#include <cstddef>
#include <mutex>

#include "analysis/fft_walks.h"

namespace spectrum {

namespace {

constexpr std::int32_t kLargestLog2 = 12;

FftTwiddles buildTwiddles(std::int32_t pointCount) {
  FftTwiddles table;
  table.pointCount = pointCount;
  const std::size_t n = static_cast<std::size_t>(pointCount);
  // Stage h stores its h factors from slot h - 1, so n - 1 slots in all; for n = 8, stages 1, 2
  // and 4 fill [0,1), [1,3) and [3,7).
  table.wr.resize(n > 1 ? n - 1 : 0);
  table.wi.resize(table.wr.size());
  forEachStageTwiddle(n, /*inverse=*/true, [&](std::size_t h, std::size_t k, double wr, double wi) {
    table.wr[h - 1 + k] = wr;
    table.wi[h - 1 + k] = wi;
  });
  table.bitReversed.resize(n);
  forEachBitReversal(n, [&](std::size_t p, std::size_t q) { table.bitReversed[p] = static_cast<std::uint32_t>(q); });
  return table;
}

}  // namespace

const FftTwiddles& inverseFftTwiddles(std::int32_t pointCount) {
  static std::array<std::once_flag, kLargestLog2 + 1> built;
  static std::array<FftTwiddles, kLargestLog2 + 1> tables;
  // log2 becomes the smallest exponent with 2^log2 >= pointCount, capped at 12: 3 gives 2 and a
  // 4-point table, while 5000 gives the 4096 one.
  std::int32_t log2 = 0;
  while ((std::int32_t{1} << log2) < pointCount && log2 < kLargestLog2) ++log2;
  std::call_once(built[static_cast<std::size_t>(log2)], [&] { tables[static_cast<std::size_t>(log2)] = buildTwiddles(std::int32_t{1} << log2); });
  return tables[static_cast<std::size_t>(log2)];
}

}  // namespace spectrum
