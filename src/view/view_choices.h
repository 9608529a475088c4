#pragma once

#include <optional>
#include <string_view>

#include "analysis/level_mapping.h"
#include "view/frequency_band.h"
#include "view/frequency_scale.h"
#include "view/palettes.h"

namespace spectrum {

// What the menu «Вид» chooses: how the picture looks, not what is computed. The defaults show the
// plain picture: linear grey levels at gain 1, the whole band, no scales, a block of device pixels
// per column.
struct ViewChoices {
  LevelMapping levels;
  Palette palette = Palette::kGrey;
  FrequencyBand band;
  bool axes = false;
  // On a screen of several device pixels to a point: one spectrogram column (and row) per device
  // pixel, instead of a block of them per column.
  bool devicePixels = false;
  // How the height divides the frequencies; off the linear scale, rows show their bins' maximum.
  FrequencyScale frequencyScale = FrequencyScale::kLinear;
  // The spectrum slice under the picture: the spectrum of the column under the pointer (and of the
  // marker's) as a curve. The window's only; a saved picture has none.
  bool slice = false;
  bool operator==(const ViewChoices&) const = default;
};

// A band typed as two frequencies in Hz, "F1-F2", "F1:F2" or "F1 F2" (a decimal comma or point),
// low first, 0 <= F1 < F2. Nothing for anything else.
std::optional<FrequencyBand> parseFrequencyBand(std::string_view text);

}  // namespace spectrum
