#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/translation.h"
#include "common/window_function.h"

namespace spectrum {

// The windows there is to choose from, in the order the window's «Окно» box and the command line
// list them, with the command line's name and the box's item text (UTF-8).
struct WindowChoice {
  WindowFunction window;
  const char* name;
  const char* item;
};
inline constexpr std::array<WindowChoice, 6> kWindowChoices = {{
    {WindowFunction::kRect, "rect", SPECTRUM_TRANSLATABLE("WindowFunction", "Прямоугольное")},
    {WindowFunction::kHann, "hann", SPECTRUM_TRANSLATABLE("WindowFunction", "Ханна")},
    {WindowFunction::kHamming, "hamming", SPECTRUM_TRANSLATABLE("WindowFunction", "Хэмминга")},
    {WindowFunction::kBlackman, "blackman", SPECTRUM_TRANSLATABLE("WindowFunction", "Блэкмана")},
    {WindowFunction::kBlackmanHarris, "blackman-harris", SPECTRUM_TRANSLATABLE("WindowFunction", "Блэкмана–Харриса")},
    {WindowFunction::kFlatTop, "flat-top", SPECTRUM_TRANSLATABLE("WindowFunction", "С плоской вершиной")},
}};

// Position in kWindowChoices (the box's item index), name, and the window of a name or index.
std::int32_t windowIndex(WindowFunction window);
const char* windowName(WindowFunction window);
std::optional<WindowFunction> windowNamed(std::string_view name);
std::optional<WindowFunction> windowAtIndex(std::int32_t index);

// The cosine-sum coefficients a_0 .. a_4 of a window: w[n] = a_0 - a_1 c_1 + a_2 c_2 - a_3 c_3 + a_4 c_4
// with c_k = cos(2 pi k n / N), n = 0 .. N-1 (periodic, DFT-even windows). Rectangular is a_0 = 1.
std::array<double, 5> windowCosineTerms(WindowFunction window);

// One window for one frame length N, computed in double precision.
//   weights[n] = w[n], n = 0 .. N-1, and sum = the sum of the weights.
//   scaled[n] = w[n] * (N / sum): the weights a frame is multiplied with before the 1/N-scaled
//   transform, so that each magnitude comes out as |sum_n w[n] x[n] e^(-2 pi i k n / N)| / sum w
//   and a full-scale sine centred on a bin reads 32767 / 2 in every window. Every transform of the
//   program (reference, lanes, frame magnitudes) uses these same doubles, so they agree to the bit.
struct WindowTable {
  WindowFunction window = WindowFunction::kRect;
  std::int32_t pointCount = 0;
  std::vector<double> weights;
  std::vector<double> scaled;
  // scaled in the order the lane kernels load a frame's samples: [p] = scaled[bitReversed[p]], so
  // that they read the weights one after the other.
  std::vector<double> scaledInLoadOrder;
  double sum = 0;
};

// The table for a window and N (a power of two from 2 to 4096), built on first use and kept for
// the life of the program. Safe to call from several threads.
const WindowTable& windowTable(WindowFunction window, std::int32_t pointCount);

// The weights a frame is multiplied with (windowTable(...).scaled), or null for the rectangular
// window, whose frames enter the transform unweighted.
const double* frameWeights(WindowFunction window, std::int32_t pointCount);
// The same weights in the lane kernels' load order (scaledInLoadOrder), or null for rect.
const double* frameWeightsInLoadOrder(WindowFunction window, std::int32_t pointCount);

}  // namespace spectrum
