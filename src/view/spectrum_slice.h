#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/frequency_band.h"
#include "view/frequency_scale.h"

namespace spectrum {

// One frame's spectrum as a curve under the picture: level in dB against frequency. The magnitudes
// are a frame's |X_k|, k = 0 .. fftSize / 2 (FrameMagnitudes), bin k standing at k * binHz.

// 20 log10(|X| / 16383.5): 0 dB is a full-scale sine centred on a bin, as the brightness scale's;
// minus infinity for |X| = 0.
double magnitudeDecibels(double magnitude);

// Where frequency hz lies across a curve width pixels wide showing band (low at x = 0, high at x =
// width) on the picture's frequency scale (band being the scale's ends off the linear scale). The
// one place the curve's frequency axis is laid out.
double sliceX(double hz, const FrequencyBand& band, double width, FrequencyScale scale = FrequencyScale::kLinear);

// Where level db lies down a curve height pixels high: 0 dB at y = 0, floorDb (negative) at y =
// height; levels outside are clipped to the two edges.
double sliceY(double db, std::int32_t floorDb, double height);

struct SlicePoint {
  double x = 0;
  double y = 0;
  bool operator==(const SlicePoint&) const = default;
};

// The curve's points, one per bin whose frequency lies in band (0 .. nyquist), low to high, with
// sliceX and sliceY. Nothing for an empty band or size.
std::vector<SlicePoint> slicePoints(const std::vector<double>& magnitudes, double binHz, const FrequencyBand& band,
                                    std::int32_t floorDb, double width, double height,
                                    FrequencyScale scale = FrequencyScale::kLinear);

// The heights of the dB grid's lines: every 20 dB from 0 down to the floor, both included.
std::vector<std::int32_t> sliceGridDecibels(std::int32_t floorDb);

// The loudest bin in band and the frequency of the peak about it: the vertex of the parabola through
// the dB values of that bin and its two neighbours (the bin's own frequency at either end of the
// spectrum, or where a neighbour is silent). Nothing when no bin in band is above silence.
struct SlicePeak {
  std::int32_t bin = 0;
  double frequencyHz = 0;
};
std::optional<SlicePeak> slicePeak(const std::vector<double>& magnitudes, double binHz, const FrequencyBand& band);

// "пик 1234,5 Гц": the peak's frequency to a tenth of a hertz.
std::string slicePeakText(double frequencyHz, std::string_view decimalSeparator);

}  // namespace spectrum
