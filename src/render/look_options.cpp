/*
 * Recognises, parses and cross-checks the command-line look options. parseLookOption sets one
 * field of ViewChoices per call and returns an error message instead of throwing; lookConflict is
 * meant to run once all options are set, because its checks depend on several of them together and
 * on the output format.
 */
#include "render/look_options.h"

#include <algorithm>
#include <charconv>

namespace spectrum {

namespace {

std::optional<std::int32_t> parseInteger(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "8x", "+8", an empty value or an out-of-range value all
  // give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <class Choices>
bool isOneOf(const Choices& choices, std::int32_t value) {
  return std::find(choices.begin(), choices.end(), value) != choices.end();
}

}  // namespace

bool isLookOption(std::string_view name) {
  return name == "--gain" || name == "--scale" || name == "--floor" || name == "--palette" || name == "--band" ||
         name == "--freq-scale";
}

std::optional<std::string> parseLookOption(std::string_view name, const std::string& value, ViewChoices& look) {
  if (name == "--gain") {
    const std::optional<std::int32_t> gain = parseInteger(value);
    if (!gain || !isOneOf(kLevelGains, *gain)) return "--gain must be 1, 2, 4, 8 or 16, not '" + value + "'";
    look.levels.gain = *gain;
  } else if (name == "--scale") {
    if (value == "linear") {
      look.levels.scale = LevelScale::kLinear;
    } else if (value == "db") {
      look.levels.scale = LevelScale::kDecibel;
    } else {
      return "--scale must be linear or db, not '" + value + "'";
    }
  } else if (name == "--floor") {
    const std::optional<std::int32_t> floor = parseInteger(value);
    if (!floor || !isOneOf(kLevelFloorsDb, *floor)) return "--floor must be -60, -80, -100 or -120, not '" + value + "'";
    look.levels.floorDb = *floor;
  } else if (name == "--palette") {
    const std::optional<Palette> palette = paletteNamed(value);
    if (!palette) return "--palette must be grey, inverse-grey, viridis or magma, not '" + value + "'";
    look.palette = *palette;
  } else if (name == "--band") {
    const std::optional<FrequencyBand> band = parseFrequencyBand(value);
    // The colon is demanded in addition to what parseFrequencyBand accepts, so a value without one
    // is refused here.
    if (!band || value.find(':') == std::string::npos) {
      return "--band must be F1:F2, frequencies in Hz with 0 <= F1 < F2, not '" + value + "'";
    }
    look.band = *band;
  } else if (name == "--freq-scale") {
    const std::optional<FrequencyScale> scale = frequencyScaleNamed(value);
    if (!scale) return "--freq-scale must be linear, log or mel, not '" + value + "'";
    look.frequencyScale = *scale;
  }
  // An unknown name changes nothing and reports no error.
  return std::nullopt;
}

std::optional<std::string> lookConflict(const ViewChoices& look, ImageFormat format) {
  if (look.levels.scale == LevelScale::kDecibel && look.levels.gain != 1) return "--gain is for the linear scale";
  // The floor is compared with the default, so a --floor equal to the default on the linear scale
  // is not reported.
  if (look.levels.scale == LevelScale::kLinear && look.levels.floorDb != LevelMapping{}.floorDb) {
    return "--floor is for --scale db";
  }
  // Checks run in order and only the first conflict found is returned.
  if (format == ImageFormat::kPgm && !isGreyPalette(look.palette)) {
    return "--palette " + std::string(paletteName(look.palette)) + " is a colour map: PGM is grey; write a PNG";
  }
  return std::nullopt;
}

}  // namespace spectrum
