#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/frequency_scale.h"

namespace spectrum {

// Everything the status bar's readout needs at one mouse move.
struct ReadoutInput {
  std::int32_t x = 0;               // pointer position relative to the paint box, not clamped
  std::int32_t y = 0;
  std::int64_t sampleCount = 0;
  std::int32_t sampleRate = 0;
  std::int32_t fftSize = 0;
  std::int64_t firstColumn = 0;     // spectrogram column shown in view column 0
  std::int32_t shiftIndex = 0;      // ComboBox2's ItemIndex, -1 when none
  std::int32_t viewHeight = 0;
  // The frequencies the view's height spans when a band is shown; both 0 for the whole range.
  double bandLowHz = 0;
  double bandHighHz = 0;
  // On a log or mel scale the band's fields hold the ends of the height, always.
  FrequencyScale frequencyScale = FrequencyScale::kLinear;
};

struct ReadoutTexts {
  std::string time;       // "Время: 1,161 c"
  std::string frequency;  // "Частота: 11025 Гц"
};

ReadoutTexts cursorReadout(const ReadoutInput& input, std::string_view decimalSeparator);

// The frequency the frequency panel rounds, in Hz; nothing for a view of no height.
std::optional<double> readoutFrequency(const ReadoutInput& input);

}  // namespace spectrum
