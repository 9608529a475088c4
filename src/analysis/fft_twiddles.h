#pragma once

#include <cstdint>
#include <vector>

namespace spectrum {

// The twiddle factors complexFFT(..., inverse = true) uses for one N, and its bit-reversal order,
// computed once so that a transform of many frames does not rerun the sine recurrence per frame.
// Both come from complexFFT's own walks (fft_walks.h), so every factor is bit-identical to the one
// the reference sees.
struct FftTwiddles {
  std::int32_t pointCount = 0;
  // Stage with half-width h (1, 2, 4, ..., N/2) keeps its factors k = 0 .. h-1 at [h - 1, 2h - 1).
  std::vector<double> wr;
  std::vector<double> wi;
  // bitReversed[p]: the index whose log2 N bits are those of p reversed.
  std::vector<std::uint32_t> bitReversed;
};

// The table for pointCount (a power of two from 2 to 4096), built on first use and kept for the
// life of the program. Safe to call from several threads.
const FftTwiddles& inverseFftTwiddles(std::int32_t pointCount);

}  // namespace spectrum
