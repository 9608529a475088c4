#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/axis_ticks.h"
#include "view/frequency_band.h"
#include "view/view_composer.h"

namespace spectrum {

// How the view's height is divided among the frequencies: evenly in Hz, in log10 Hz, or in mel.
enum class FrequencyScale { kLinear, kLog, kMel };

inline constexpr std::array<FrequencyScale, 3> kFrequencyScales{FrequencyScale::kLinear, FrequencyScale::kLog,
                                                                 FrequencyScale::kMel};

// "linear", "log", "mel": the names of the command line and the stored settings.
std::string_view frequencyScaleName(FrequencyScale scale);
std::optional<FrequencyScale> frequencyScaleNamed(std::string_view name);

// A frequency in Hz to its place on the scale, and back: Hz itself, log10 f, 2595 log10(1 + f / 700).
double toScale(FrequencyScale scale, double hz);
double fromScale(FrequencyScale scale, double value);

// The frequencies at the bottom and the top of the view on a log or mel scale: one bin
// (rate / N) or 0 to half the rate, or the band's edges (a log band from 0 starts at one bin).
FrequencyBand scaleEnds(FrequencyScale scale, const FrequencyBand& band, std::int32_t sampleRate, std::int32_t fftSize);

// The frequency at a height of the view (0 the bottom, 1 the top) spanning ends on the scale,
// and the height of a frequency.
double frequencyAtHeight(FrequencyScale scale, const FrequencyBand& ends, double height);
double heightOfFrequency(FrequencyScale scale, const FrequencyBand& ends, double hz);

// The spectrogram rows (row r shows bin N/2 - r, bins 1 .. N/2) that each of the view's H rows
// shows on a log or mel scale. View row y (0 at the top) spans on the scale
// [s_lo + (s_hi - s_lo)(H - 1 - y) / H, s_lo + (s_hi - s_lo)(H - y) / H) (the top row closed);
// its rows are the bins whose centres k rate / N fall in that span, or, where none does, the
// bin nearest the span's middle.
std::vector<ViewComposer::RowBand> scaleRows(FrequencyScale scale, const FrequencyBand& ends, std::int32_t sampleRate,
                                             std::int32_t fftSize, std::int32_t viewHeight);

// The band narrowed (factor < 1) or widened (> 1) on the scale about the frequency under the
// pointer, which keeps its place; within the scale's whole ends and at least minimumWidth Hz
// wide. A band that grows to the whole range becomes the whole range.
FrequencyBand zoomedBandOnScale(FrequencyScale scale, const FrequencyBand& ends, double pointerHz, double factor,
                                std::int32_t sampleRate, std::int32_t fftSize, double minimumWidth);

// Marks along a frequency axis on the scale, of the given height, from ends.lowHz (bottom) to
// ends.highHz (top), at least minimumSpacing pixels apart: on the log scale 1, 2 and 5 times the
// powers of ten (20, 50, 100, 200, 500 Гц, 1, 2, 5, 10 кГц …), on the mel scale round frequencies
// whose step grows with the scale; on the linear scale frequencyTicks'.
std::vector<AxisTick> scaledFrequencyTicks(FrequencyScale scale, const FrequencyBand& ends, std::int32_t pixels,
                                           double minimumSpacing, std::string_view decimalSeparator);

}  // namespace spectrum
