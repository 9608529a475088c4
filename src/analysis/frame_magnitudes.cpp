/*
 * Computes one column's bin magnitudes: the frame is loaded with its window weights into an
 * interleaved re/im buffer, transformed in place by complexFFT, and each bin's modulus is then
 * taken.
 */
#include "analysis/frame_magnitudes.h"

#include <cassert>
#include <cmath>

#include "analysis/fft.h"
#include "analysis/reference_spectrogram.h"
#include "analysis/window_table.h"

namespace spectrum {

FrameMagnitudes::FrameMagnitudes(std::int32_t fftSize)
    : fftSize_(fftSize), points_(2 * static_cast<std::size_t>(fftSize)) {}

void FrameMagnitudes::compute(const SignalSpan& signal, const AnalysisSettings& settings, std::int64_t column,
                              std::vector<double>& magnitudes) {
  assert(settings.fftSize == fftSize_);
  const std::int32_t n = fftSize_;
  loadFrame(signal, n, column * settings.hop(), frameWeights(settings.window, n), points_.data());
  complexFFT(points_, n, true);
  // Only bins 0 .. n/2 are kept; for n = 8 that is 5.
  magnitudes.resize(static_cast<std::size_t>(n / 2 + 1));
  for (std::int32_t k = 0; k <= n / 2; ++k) {
    const double re = points_[2 * k];
    const double im = points_[2 * k + 1];
    magnitudes[k] = std::sqrt((re * re) + (im * im));
  }
}

}  // namespace spectrum
