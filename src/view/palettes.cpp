/*
 * Provides each Palette's 256-entry colour table and its command-line name. The two grey tables
 * are computed on first use and kept in function-local statics; the viridis and magma tables are
 * declared extern here and returned by reference. paletteNamed searches kPalettes using
 * paletteName, so the two functions stay inverses of each other.
 */
#include "view/palettes.h"

namespace spectrum {

extern const ColourTable kViridisTable;
extern const ColourTable kMagmaTable;

namespace {

ColourTable greyRamp(bool inverse) {
  ColourTable table{};
  for (std::uint32_t k = 0; k < 256; ++k) {
    const std::uint32_t level = inverse ? 255 - k : k;
    // Puts the same byte in red, green and blue, so level 128 is 0x808080; the inverse ramp turns
    // level 0 into white, 0xFFFFFF.
    table[k] = level << 16 | level << 8 | level;
  }
  return table;
}

}  // namespace

const ColourTable& colourTable(Palette palette) {
  static const ColourTable grey = greyRamp(false);
  static const ColourTable inverseGrey = greyRamp(true);
  switch (palette) {
    case Palette::kInverseGrey:
      return inverseGrey;
    case Palette::kViridis:
      return kViridisTable;
    case Palette::kMagma:
      return kMagmaTable;
    // kGrey, and any value outside the enumerators, falls through to the plain grey table.
    case Palette::kGrey:
      break;
  }
  return grey;
}

bool isGreyPalette(Palette palette) { return palette == Palette::kGrey || palette == Palette::kInverseGrey; }

std::string_view paletteName(Palette palette) {
  switch (palette) {
    case Palette::kInverseGrey:
      return "inverse-grey";
    case Palette::kViridis:
      return "viridis";
    case Palette::kMagma:
      return "magma";
    case Palette::kGrey:
      break;
  }
  return "grey";
}

// The comparison is exact, so "Grey" or "grey " finds nothing.
std::optional<Palette> paletteNamed(std::string_view name) {
  for (const Palette palette : kPalettes) {
    if (paletteName(palette) == name) return palette;
  }
  return std::nullopt;
}

}  // namespace spectrum
