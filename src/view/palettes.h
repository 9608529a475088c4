#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace spectrum {

// How the 8-bit levels are coloured. Levels stay levels: a palette is a table looked up when the
// picture is drawn, so choosing one costs no memory and no work on the spectrogram.
enum class Palette { kGrey, kInverseGrey, kViridis, kMagma };

inline constexpr std::array<Palette, 4> kPalettes{Palette::kGrey, Palette::kInverseGrey, Palette::kViridis,
                                                  Palette::kMagma};

// Entry k is the colour of level k, as 0xRRGGBB.
using ColourTable = std::array<std::uint32_t, 256>;
const ColourTable& colourTable(Palette palette);

// Whether every entry is grey (red = green = blue), so that a grey image shows it exactly.
bool isGreyPalette(Palette palette);

// The command line's names: grey, inverse-grey, viridis, magma.
std::string_view paletteName(Palette palette);
std::optional<Palette> paletteNamed(std::string_view name);

}  // namespace spectrum
