/*
 * Builds and keeps cosine-sum window tables per window and power-of-two frame length, and maps
 * windows to and from their names and box indices in kWindowChoices. buildTable evaluates the
 * coefficients from windowCosineTerms in double precision, scales them by N / sum and reorders
 * them into the lane kernels' load order. windowTable builds each table once per window and size
 * and returns a reference that lives for the program. frameWeights and frameWeightsInLoadOrder
 * hand out the scaled arrays, or null for the rectangular window.
 */
#include "analysis/window_table.h"

#include <cmath>
#include <cstddef>
#include <mutex>

#include "analysis/fft_walks.h"

namespace spectrum {

namespace {

constexpr std::int32_t kLargestLog2 = 12;

// For Hann with N 4, the weights are 0, 0.5, 1, 0.5, the sum is 2 and the gain is 2, so scaled is
// 0, 1, 2, 1. By the header's load order [p] = scaled[bitReversed[p]], scaledInLoadOrder is 0, 2,
// 1, 1.
WindowTable buildTable(WindowFunction window, std::int32_t pointCount) {
  WindowTable table;
  table.window = window;
  table.pointCount = pointCount;
  const std::array<double, 5> a = windowCosineTerms(window);
  const std::int64_t n = pointCount;
  table.weights.resize(static_cast<std::size_t>(n));
  for (std::int64_t p = 0; p < n; ++p) {
    double w = a[0];
    for (std::int64_t k = 1; k < 5; ++k) {
      // Zero coefficients are skipped, so rect needs no cosine and Hann needs one per point.
      if (a[static_cast<std::size_t>(k)] == 0.0) continue;
      // k p reduced modulo N first: the angle then stays below 2 pi and keeps its precision.
      const double c = std::cos(kTwoPi * static_cast<double>((k * p) % n) / static_cast<double>(n));
      const double term = a[static_cast<std::size_t>(k)] * c;
      // Odd terms are subtracted and even terms added, as in the cosine-sum form.
      w = k % 2 == 1 ? w - term : w + term;
    }
    table.weights[static_cast<std::size_t>(p)] = w;
  }
  double sum = 0;
  for (const double w : table.weights) sum += w;
  table.sum = sum;
  const double gain = static_cast<double>(n) / sum;
  table.scaled.resize(table.weights.size());
  for (std::size_t p = 0; p < table.weights.size(); ++p) table.scaled[p] = table.weights[p] * gain;
  table.scaledInLoadOrder.resize(table.scaled.size());
  forEachBitReversal(table.scaled.size(), [&](std::size_t p, std::size_t q) { table.scaledInLoadOrder[p] = table.scaled[q]; });
  return table;
}

}  // namespace

std::int32_t windowIndex(WindowFunction window) {
  for (std::size_t i = 0; i < kWindowChoices.size(); ++i) {
    if (kWindowChoices[i].window == window) return static_cast<std::int32_t>(i);
  }
  // A window not in the list gets index 0, the rectangular entry.
  return 0;
}

const char* windowName(WindowFunction window) { return kWindowChoices[static_cast<std::size_t>(windowIndex(window))].name; }

std::optional<WindowFunction> windowNamed(std::string_view name) {
  for (const WindowChoice& choice : kWindowChoices) {
    if (name == choice.name) return choice.window;
  }
  return std::nullopt;
}

std::optional<WindowFunction> windowAtIndex(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(kWindowChoices.size())) return std::nullopt;
  return kWindowChoices[static_cast<std::size_t>(index)].window;
}

std::array<double, 5> windowCosineTerms(WindowFunction window) {
  switch (window) {
    case WindowFunction::kRect:
      return {1.0, 0.0, 0.0, 0.0, 0.0};
    case WindowFunction::kHann:
      return {0.5, 0.5, 0.0, 0.0, 0.0};
    case WindowFunction::kHamming:
      return {0.54, 0.46, 0.0, 0.0, 0.0};
    case WindowFunction::kBlackman:
      return {0.42, 0.5, 0.08, 0.0, 0.0};
    case WindowFunction::kBlackmanHarris:
      return {0.35875, 0.48829, 0.14128, 0.01168, 0.0};
    case WindowFunction::kFlatTop:
      return {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};
  }
  // Reached only for a value outside the enumerators; it falls back to rectangular.
  return {1.0, 0.0, 0.0, 0.0, 0.0};
}

const WindowTable& windowTable(WindowFunction window, std::int32_t pointCount) {
  constexpr std::size_t kWindows = kWindowChoices.size();
  static std::array<std::array<std::once_flag, kLargestLog2 + 1>, kWindows> built;
  static std::array<std::array<WindowTable, kLargestLog2 + 1>, kWindows> tables;
  std::int32_t log2 = 0;
  while ((std::int32_t{1} << log2) < pointCount && log2 < kLargestLog2) ++log2;
  const std::size_t w = static_cast<std::size_t>(windowIndex(window));
  const std::size_t s = static_cast<std::size_t>(log2);
  // Each cell is built once, even under concurrent first calls, and later callers get the same
  // static table.
  std::call_once(built[w][s], [&] { tables[w][s] = buildTable(window, std::int32_t{1} << log2); });
  return tables[w][s];
}

const double* frameWeights(WindowFunction window, std::int32_t pointCount) {
  return window == WindowFunction::kRect ? nullptr : windowTable(window, pointCount).scaled.data();
}

const double* frameWeightsInLoadOrder(WindowFunction window, std::int32_t pointCount) {
  return window == WindowFunction::kRect ? nullptr : windowTable(window, pointCount).scaledInLoadOrder.data();
}

}  // namespace spectrum
