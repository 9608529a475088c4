/*
 * Maps a band in Hz to spectrogram rows and back, and zooms a band about the pointer. Rows count
 * from the top, row r showing bin N/2 - r, so a band's first row comes from its highest bin.
 */
#include "view/frequency_band.h"

#include <algorithm>
#include <cmath>

namespace spectrum {

ViewComposer::RowBand bandRows(const FrequencyBand& band, std::int32_t sampleRate, std::int32_t fftSize) {
  const std::int32_t rows = fftSize / 2;
  // A whole band, a rate of 0 or less, or fewer than two FFT points gives the default band.
  if (band.whole() || sampleRate <= 0 || rows <= 0) return {};
  const double binWidth = static_cast<double>(sampleRate) / fftSize;
  // Bins 1 .. N/2 are shown; bin b covers ((b - 1) binWidth, b binWidth].
  const double lowBin = std::floor(band.lowHz / binWidth) + 1;
  const double highBin = std::ceil(band.highHz / binWidth);
  const auto low = static_cast<std::int32_t>(std::clamp(lowBin, 1.0, static_cast<double>(rows)));
  const auto high = static_cast<std::int32_t>(std::clamp(highBin, static_cast<double>(low), static_cast<double>(rows)));
  if (low == 1 && high == rows) return {};
  return {rows - high, high - low + 1};
}

FrequencyBand shownFrequencies(const ViewComposer::RowBand& rows, std::int32_t sampleRate, std::int32_t fftSize) {
  const std::int32_t all = fftSize / 2;
  const double nyquist = sampleRate / 2.0;
  if (rows.count <= 0 || all <= 0) return {0, nyquist};
  return {nyquist * (all - rows.first - rows.count) / all, nyquist * (all - rows.first) / all};
}

FrequencyBand zoomedBand(const FrequencyBand& band, double pointerHz, double factor, double nyquist,
                         double minimumWidth) {
  const FrequencyBand current = band.whole() ? FrequencyBand{0, nyquist} : band;
  const double pointer = std::clamp(pointerHz, current.lowHz, current.highHz);
  const double oldWidth = current.highHz - current.lowHz;
  // The least width is capped at nyquist so that the clamp's bounds stay ordered.
  const double width = std::clamp(oldWidth * factor, std::min(minimumWidth, nyquist), nyquist);
  if (width >= nyquist) return {};
  // The pointer keeps its share of the band below it.
  const double share = oldWidth > 0 ? (pointer - current.lowHz) / oldWidth : 0.5;
  double low = pointer - share * width;
  low = std::clamp(low, 0.0, nyquist - width);
  return {low, low + width};
}

}  // namespace spectrum
