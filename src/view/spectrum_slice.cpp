/*
 * Turns one frame's bin magnitudes into the spectrum slice's plot. Magnitudes become decibels
 * against full scale; bins within the band become points, with x across the width on the linear or
 * chosen frequency scale and y falling from 0 dB at the top to the floor at the bottom. It also
 * gives grid lines every 20 dB, the loudest bin refined between bins, and that peak's label.
 * Points and peak both take their bins from binsIn, so they agree on which bins count.
 */
#include "view/spectrum_slice.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>

#include "analysis/level_mapping.h"
#include "common/translation.h"

namespace spectrum {

namespace {

// The bins [first, end) whose frequencies lie in band.
struct BinRange {
  std::int32_t first = 0;
  std::int32_t end = 0;
};

// Empty for no magnitudes or a binHz that is not positive. Example: binHz 10 and band 25–62 Hz
// give first ceil(2.5) = 3 and end floor(6.2) + 1 = 7, so bins 3 to 6; both ends are clamped to
// the count.
BinRange binsIn(const std::vector<double>& magnitudes, double binHz, const FrequencyBand& band) {
  const auto count = static_cast<std::int32_t>(magnitudes.size());
  if (count == 0 || !(binHz > 0) || band.whole()) return {};
  const auto first = static_cast<std::int32_t>(std::clamp(std::ceil(band.lowHz / binHz), 0.0, double(count)));
  const auto end = static_cast<std::int32_t>(std::clamp(std::floor(band.highHz / binHz) + 1, 0.0, double(count)));
  return {first, std::max(first, end)};
}

}  // namespace

double magnitudeDecibels(double magnitude) {
  // Zero, negative or NaN give minus infinity, which sliceY clamps to the floor.
  if (!(magnitude > 0)) return -std::numeric_limits<double>::infinity();
  return 20 * std::log10(magnitude / kFullScaleMagnitude);
}

double sliceX(double hz, const FrequencyBand& band, double width, FrequencyScale scale) {
  if (scale != FrequencyScale::kLinear) return heightOfFrequency(scale, band, hz) * width;
  return (hz - band.lowHz) / (band.highHz - band.lowHz) * width;
}

double sliceY(double db, std::int32_t floorDb, double height) {
  const double clipped = std::clamp(db, static_cast<double>(floorDb), 0.0);
  // floorDb is below zero, so the ratio runs from 0 to 1: floor -100, -30 dB and height 200 give y
  // 60.
  return clipped / floorDb * height;
}

std::vector<SlicePoint> slicePoints(const std::vector<double>& magnitudes, double binHz, const FrequencyBand& band,
                                    std::int32_t floorDb, double width, double height, FrequencyScale scale) {
  std::vector<SlicePoint> points;
  if (!(width > 0) || !(height > 0)) return points;
  const BinRange bins = binsIn(magnitudes, binHz, band);
  points.reserve(static_cast<std::size_t>(bins.end - bins.first));
  for (std::int32_t k = bins.first; k < bins.end; ++k) {
    points.push_back({sliceX(k * binHz, band, width, scale), sliceY(magnitudeDecibels(magnitudes[k]), floorDb, height)});
  }
  return points;
}

std::vector<std::int32_t> sliceGridDecibels(std::int32_t floorDb) {
  std::vector<std::int32_t> lines;
  // Floor -50 gives 0, -20, -40, -50; floor -40 gives 0, -20, -40 without a repeat.
  for (std::int32_t db = 0; db > floorDb; db -= 20) lines.push_back(db);
  lines.push_back(floorDb);
  return lines;
}

std::optional<SlicePeak> slicePeak(const std::vector<double>& magnitudes, double binHz, const FrequencyBand& band) {
  const BinRange bins = binsIn(magnitudes, binHz, band);
  if (bins.first == bins.end) return std::nullopt;
  const auto loudest = std::max_element(magnitudes.begin() + bins.first, magnitudes.begin() + bins.end);
  // A band of silence has no peak.
  if (!(*loudest > 0)) return std::nullopt;
  const auto k = static_cast<std::int32_t>(loudest - magnitudes.begin());
  SlicePeak peak{k, k * binHz};
  // An end bin lacks a neighbour, so its own frequency stands.
  if (k == 0 || k + 1 >= static_cast<std::int32_t>(magnitudes.size())) return peak;
  const double below = magnitudeDecibels(magnitudes[k - 1]);
  const double centre = magnitudeDecibels(magnitudes[k]);
  const double above = magnitudeDecibels(magnitudes[k + 1]);
  const double curvature = below - 2 * centre + above;
  if (!std::isfinite(below) || !std::isfinite(above) || !(curvature < 0)) return peak;
  // The loudest of three, so the vertex lies within half a bin of k.
  const double offset = 0.5 * (below - above) / curvature;
  // Vertex of the parabola through the three decibel values: -20, -10, -14 give curvature -14 and
  // offset 0.214 bins.
  peak.frequencyHz = (k + offset) * binHz;
  return peak;
}

std::string slicePeakText(double frequencyHz, std::string_view decimalSeparator) {
  char digits[64];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, frequencyHz, std::chars_format::fixed, 1);
  // A failed conversion leaves the number empty.
  std::string number(digits, error == std::errc() ? end : digits);
  if (const std::size_t point = number.find('.'); point != std::string::npos) {
    number.replace(point, 1, decimalSeparator);
  }
  return translate("Readout", "пик ") + number + translate("Readout", " Гц");
}

}  // namespace spectrum
