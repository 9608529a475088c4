// The lane-parallel frame transform, included once per instruction set by fft_lanes_<set>.cpp
// with SPECTRUM_LANE_COUNT (2, 4 or 8) and SPECTRUM_LANE_NAMESPACE defined. Everything here lives
// in that namespace and uses no standard-library templates, so that no function compiled for a
// wider instruction set can be picked by the linker for code that runs elsewhere.
//
// Lane l of every vector carries one frame through complexFFT's operations in complexFFT's order
// within that frame: the same products, sums and differences, then the same division by N. No
// contraction into fused multiply-adds (-ffp-contract=off), so each lane is bit-identical to the
// scalar reference.

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "analysis/fft_lanes.h"

namespace spectrum::SPECTRUM_LANE_NAMESPACE {
namespace {

constexpr int kLanes = SPECTRUM_LANE_COUNT;
// May alias doubles: the planes live in a caller's buffer of doubles.
typedef double Vec __attribute__((vector_size(8 * kLanes), __may_alias__));
typedef std::int32_t IntVec __attribute__((vector_size(4 * kLanes)));
typedef std::uint8_t ByteVec __attribute__((vector_size(kLanes)));
typedef float FloatVec __attribute__((vector_size(4 * kLanes)));

inline Vec broadcast(double x) { return Vec{} + x; }

inline Vec squareRoot(Vec x) {
#if SPECTRUM_LANE_COUNT == 8
  // The masked form with every lane selected: GCC 12's unmasked one reads an undefined register.
  return _mm512_mask_sqrt_pd(x, 0xFF, x);
#elif SPECTRUM_LANE_COUNT == 4
  return _mm256_sqrt_pd(x);
#else
  return _mm_sqrt_pd(x);
#endif
}

// Loads points 0 .. N-1 of the lane frames in bit-reversed order and runs complexFFT's first two
// stages on them. Their factors are (1, 0) and, for the second stage's odd point, (wr1, wi1): with
// all imaginary parts 0, the products with 0 only add zeros, so only the real work is done.
// Windowed: each sample is multiplied by its weight as it is loaded (a compile-time choice, so
// that the unweighted loads carry no trace of it).
template <bool Windowed>
inline void loadFirstStages(const LaneFrames& f, std::int64_t firstFrame, std::int32_t frameCount, Vec* re, Vec* im) {
  const std::int32_t n = f.pointCount;
  // Held here: the stores into the planes (which may alias anything) would otherwise make the
  // compiler read the pointers out of f again for every point.
  const std::uint32_t* const bitReversed = f.bitReversed;
  const double* const weights = f.window;
  const std::int16_t* source[kLanes];
  std::int64_t present[kLanes];
  bool whole = true;
  for (int l = 0; l < kLanes; ++l) {
    const std::int64_t start = l >= frameCount       ? 0
                               : f.starts != nullptr ? f.starts[firstFrame + l]
                                                     : (firstFrame + l) * f.hop;
    std::int64_t count = l < frameCount ? f.readable - start : 0;
    if (count < 0) count = 0;
    if (count > n) count = n;
    present[l] = count;
    source[l] = f.samples + (count > 0 ? start - f.samplesFirst : 0);
    whole = whole && count == n;
  }
  const auto point = [&](std::int32_t p) {
    const std::uint32_t index = bitReversed[p];
    Vec x;
    if (whole) {
      for (int l = 0; l < kLanes; ++l) x[l] = static_cast<double>(source[l][index]);
    } else {
      for (int l = 0; l < kLanes; ++l) x[l] = index < present[l] ? static_cast<double>(source[l][index]) : 0.0;
    }
    if constexpr (Windowed) x = x * broadcast(weights[p]);
    return x;
  };
  const Vec wr1 = broadcast(f.wr[2]);
  const Vec wi1 = broadcast(f.wi[2]);
  for (std::int32_t j = 0; j < n; j += 4) {
    const Vec a = point(j);
    const Vec b = point(j + 1);
    const Vec c = point(j + 2);
    const Vec d = point(j + 3);
    const Vec a1 = a + b;
    const Vec b1 = a - b;
    const Vec c1 = c + d;
    const Vec d1 = c - d;
    const Vec tr = wr1 * d1;
    const Vec ti = wi1 * d1;
    re[j] = a1 + c1;
    im[j] = Vec{};
    re[j + 1] = b1 + tr;
    im[j + 1] = ti;
    re[j + 2] = a1 - c1;
    im[j + 2] = Vec{};
    re[j + 3] = b1 - tr;
    im[j + 3] = -ti;
  }
}

inline void butterfly(Vec* re, Vec* im, std::int32_t p, std::int32_t q, Vec wr, Vec wi) {
  const Vec tr = (wr * re[q]) - (wi * im[q]);
  const Vec ti = (wr * im[q]) + (wi * re[q]);
  re[q] = re[p] - tr;
  im[q] = im[p] - ti;
  re[p] = re[p] + tr;
  im[p] = im[p] + ti;
}

// One stage of half-width h.
inline void radix2Stage(const LaneFrames& f, std::int32_t h, Vec* re, Vec* im) {
  const double* wr = f.wr + (h - 1);
  const double* wi = f.wi + (h - 1);
  for (std::int32_t b = 0; b < f.pointCount; b += 2 * h)
    for (std::int32_t k = 0; k < h; ++k) butterfly(re, im, b + k, b + k + h, broadcast(wr[k]), broadcast(wi[k]));
}

// Stages h and 2h in one pass over the data. Each butterfly of stage 2h needs only the results of
// stage h's butterflies on the same four points, so each point still sees the same operations.
inline void radix4Stages(const LaneFrames& f, std::int32_t h, Vec* re, Vec* im) {
  const double* wr = f.wr + (h - 1);
  const double* wi = f.wi + (h - 1);
  const double* wr2 = f.wr + (2 * h - 1);
  const double* wi2 = f.wi + (2 * h - 1);
  for (std::int32_t b = 0; b < f.pointCount; b += 4 * h) {
    for (std::int32_t k = 0; k < h; ++k) {
      const std::int32_t p = b + k;
      const Vec w1r = broadcast(wr[k]);
      const Vec w1i = broadcast(wi[k]);
      butterfly(re, im, p, p + h, w1r, w1i);
      butterfly(re, im, p + 2 * h, p + 3 * h, w1r, w1i);
      butterfly(re, im, p, p + 2 * h, broadcast(wr2[k]), broadcast(wi2[k]));
      butterfly(re, im, p + h, p + 3 * h, broadcast(wr2[k + h]), broadcast(wi2[k + h]));
    }
  }
}

// The upper half of a butterfly only: point p of butterfly(p, q), for when point q is not needed.
inline void halfButterfly(Vec* re, Vec* im, std::int32_t p, std::int32_t q, Vec wr, Vec wi) {
  const Vec tr = (wr * re[q]) - (wi * im[q]);
  const Vec ti = (wr * im[q]) + (wi * re[q]);
  re[p] = re[p] + tr;
  im[p] = im[p] + ti;
}

// The last two stages (h = N/4 and N/2) with only points 0 .. N/2 finished: the others are
// bins a spectrogram never shows. Points above N/2 hold partial results afterwards.
inline void lastStagesToMiddleBin(const LaneFrames& f, Vec* re, Vec* im) {
  const std::int32_t h = f.pointCount / 4;
  const double* wr = f.wr + (h - 1);
  const double* wi = f.wi + (h - 1);
  const double* wr2 = f.wr + (2 * h - 1);
  const double* wi2 = f.wi + (2 * h - 1);
  for (std::int32_t k = 0; k < h; ++k) {
    const Vec w1r = broadcast(wr[k]);
    const Vec w1i = broadcast(wi[k]);
    butterfly(re, im, k, k + h, w1r, w1i);
    butterfly(re, im, k + 2 * h, k + 3 * h, w1r, w1i);
    if (k == 0)
      butterfly(re, im, k, k + 2 * h, broadcast(wr2[k]), broadcast(wi2[k]));
    else
      halfButterfly(re, im, k, k + 2 * h, broadcast(wr2[k]), broadcast(wi2[k]));
    halfButterfly(re, im, k + h, k + 3 * h, broadcast(wr2[k + h]), broadcast(wi2[k + h]));
  }
}

// The whole transform up to the final division by N, with points 0 .. N/2 finished.
inline void transformLanes(const LaneFrames& f, std::int64_t firstFrame, std::int32_t frameCount, Vec* re, Vec* im) {
  if (f.window != nullptr) {
    loadFirstStages<true>(f, firstFrame, frameCount, re, im);
  } else {
    loadFirstStages<false>(f, firstFrame, frameCount, re, im);
  }
  std::int32_t h = 4;
  std::int32_t stagesLeft = 0;
  for (std::int32_t s = 4; s < f.pointCount; s *= 2) ++stagesLeft;
  if (stagesLeft % 2 != 0) {
    radix2Stage(f, h, re, im);
    h *= 2;
  }
  for (; h < f.pointCount / 4; h *= 4) radix4Stages(f, h, re, im);
  lastStagesToMiddleBin(f, re, im);
}

inline Vec* alignedVectors(double* scratch) {
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(scratch);
  return reinterpret_cast<Vec*>((address + 63) & ~std::uintptr_t{63});
}

}  // namespace

void transform(const LaneFrames& f, std::int64_t firstFrame, std::int32_t frameCount, double* out, double* scratch) {
  const std::int32_t n = f.pointCount;
  Vec* re = alignedVectors(scratch);
  Vec* im = re + n;
  const Vec divisor = broadcast(static_cast<double>(n));
  const std::int64_t bins = n / 2 + 1;
  for (std::int32_t done = 0; done < frameCount; done += kLanes) {
    const std::int32_t count = frameCount - done < kLanes ? frameCount - done : kLanes;
    transformLanes(f, firstFrame + done, count, re, im);
    for (std::int64_t b = 0; b < bins; ++b) {
      const Vec r = re[b] / divisor;
      const Vec i = im[b] / divisor;
      for (int l = 0; l < count; ++l) {
        out[((done + l) * bins + b) * 2] = r[l];
        out[((done + l) * bins + b) * 2 + 1] = i[l];
      }
    }
  }
}

void paint(const LaneFrames& f, std::int64_t firstFrame, std::int64_t endFrame, std::uint8_t* image,
           std::int64_t imageWidth, std::int64_t imageFirstFrame, std::int32_t rows, double* scratch,
           std::uint8_t* levels, float* magnitudes) {
  const std::int32_t n = f.pointCount;
  Vec* re = alignedVectors(scratch);
  Vec* im = re + n;
  const Vec divisor = broadcast(static_cast<double>(n));
  const Vec half = broadcast(0.5);
  const Vec white = broadcast(255.0);
  // Adding and taking away 2^52 rounds a value in [0, 2^52) to an integer, ties to even, as
  // nearbyint does in the default rounding mode.
  const Vec roundingShift = broadcast(4503599627370496.0);
  for (std::int64_t batch = firstFrame; batch < endFrame; batch += kLanePaintColumns) {
    const std::int64_t batchEnd = endFrame - batch < kLanePaintColumns ? endFrame : batch + kLanePaintColumns;
    const std::int32_t columns = static_cast<std::int32_t>(batchEnd - batch);
    for (std::int32_t group = 0; group < columns; group += kLanes) {
      const std::int32_t count = columns - group < kLanes ? columns - group : kLanes;
      transformLanes(f, batch + group, count, re, im);
      for (std::int32_t row = 0; row < rows; ++row) {
        const std::int32_t bin = n / 2 - row;
        const Vec r = re[bin] / divisor;
        const Vec i = im[bin] / divisor;
        const Vec absolute = squareRoot((r * r) + (i * i));
        if (magnitudes != nullptr) {
          const FloatVec narrow = __builtin_convertvector(absolute, FloatVec);
          float* const out = magnitudes + row * imageWidth + (batch + group - imageFirstFrame);
          for (std::int32_t l = 0; l < count; ++l) out[l] = narrow[l];
        }
        const Vec magnitude = absolute * half;
        // Clamping before rounding gives the same level as rounding first: every magnitude above
        // 255 ends as 255 either way.
        const Vec clamped = magnitude < white ? magnitude : white;
        const Vec rounded = (clamped + roundingShift) - roundingShift;
        const ByteVec bytes = __builtin_convertvector(__builtin_convertvector(rounded, IntVec), ByteVec);
        std::memcpy(levels + static_cast<std::int64_t>(row) * kLanePaintColumns + group, &bytes, sizeof bytes);
      }
    }
    for (std::int32_t row = 0; row < rows; ++row)
      std::memcpy(image + row * imageWidth + (batch - imageFirstFrame), levels + static_cast<std::int64_t>(row) * kLanePaintColumns,
                  static_cast<std::size_t>(columns));
  }
}

}  // namespace spectrum::SPECTRUM_LANE_NAMESPACE
