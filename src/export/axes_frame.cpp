/*
 * Frames a spectrogram picture with a frequency axis on the left, a time axis below, and a colour
 * bar with its scale on the right. Every label is drawn in a built-in 5 × 7 bitmap font. It fills
 * two images of one size: canvas holds the picture and bar grey levels, and overlay marks each
 * pixel as kFrameWhite background, kFramePicture where canvas shows through, or kFrameBlack ink
 * for ticks and text. The margins are sized from the widest labels before anything is drawn.
 */
#include "export/axes_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "common/translation.h"
#include "view/axis_ticks.h"
#include "view/colour_legend.h"
#include "view/frequency_scale.h"

namespace spectrum {

namespace {

constexpr std::int32_t kGlyphWidth = 5;
constexpr std::int32_t kGlyphHeight = 7;
// Leaves one blank column between glyphs.
constexpr std::int32_t kAdvance = kGlyphWidth + 1;
constexpr std::int32_t kTickLength = 4;
constexpr std::int32_t kGap = 2;
constexpr std::int32_t kBarWidth = 8;

struct Glyph {
  char32_t code;
  std::uint8_t rows[kGlyphHeight];  // bit 4 is the leftmost pixel
};

// Only what the scales' labels use: digits, separators, the minus sign, and the letters of the
// units in either language (Гц, кГц, с, дБ and Hz, kHz, s, dB) and of |X|.
constexpr Glyph kGlyphs[] = {
    {U'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {U'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {U'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {U'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {U'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {U'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {U'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {U'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {U'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {U'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {U',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {U'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {U':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {U' ', {0, 0, 0, 0, 0, 0, 0}},
    {U'Г', {0x1F, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}}, {U'ц', {0x00, 0x12, 0x12, 0x12, 0x12, 0x1F, 0x01}},
    {U'к', {0x00, 0x00, 0x12, 0x14, 0x18, 0x14, 0x12}}, {U'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {U'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}}, {U'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}},
    {U'−', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {U'|', {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {U'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {U'Б', {0x1F, 0x10, 0x10, 0x1E, 0x11, 0x11, 0x1E}},
    {U'д', {0x00, 0x00, 0x06, 0x0A, 0x0A, 0x1F, 0x11}}, {U'с', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}},
    {U'd', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}}, {U'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {U's', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}},
};

// Decodes one-, two- and three-byte UTF-8 sequences. Any other lead byte, or a sequence that runs
// past the end, becomes '?' and advances by a single byte.
std::vector<char32_t> codePoints(const std::string& utf8) {
  std::vector<char32_t> codes;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      codes.push_back(byte);
      i += 1;
    } else if ((byte & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      codes.push_back(static_cast<char32_t>((byte & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
      i += 2;
    } else if ((byte & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      codes.push_back(static_cast<char32_t>((byte & 0x0F) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6 |
                                            (static_cast<unsigned char>(utf8[i + 2]) & 0x3F)));
      i += 3;
    } else {
      codes.push_back(U'?');
      i += 1;
    }
  }
  return codes;
}

// Searches the table in order and returns nullptr for a code point it lacks.
const Glyph* glyphOf(char32_t code) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.code == code) return &glyph;
  }
  return nullptr;
}

void drawText(GreyImage& overlay, std::int32_t left, std::int32_t top, const std::string& text) {
  std::int32_t x = left;
  for (const char32_t code : codePoints(text)) {
    if (const Glyph* glyph = glyphOf(code)) {
      for (std::int32_t row = 0; row < kGlyphHeight; ++row) {
        for (std::int32_t column = 0; column < kGlyphWidth; ++column) {
          // Bit 4 is the leftmost column, so column c tests bit 4 - c.
          if ((glyph->rows[row] >> (kGlyphWidth - 1 - column) & 1) != 0) overlay.setPixel(x + column, top + row, kFrameBlack);
        }
      }
    }
    // A character without a glyph stays blank but still takes its advance, as textWidth counts it.
    x += kAdvance;
  }
}

std::int32_t textWidth(const std::string& text) {
  // Each character takes kAdvance, minus the trailing blank column. For example, "12" is 2 × 6 - 1
  // = 11 pixels wide.
  return static_cast<std::int32_t>(codePoints(text).size()) * kAdvance - 1;
}

}  // namespace

std::int32_t labelWidth(const char* utf8) { return textWidth(utf8); }

std::int32_t frameWithAxes(const GreyImage& picture, const AxesPlacement& placement, const ViewChoices& look,
                   GreyImage& canvas, GreyImage& overlay) {
  // A decimal point, as the renderer writes numbers in the C locale's way everywhere else.
  const std::string separator = ".";
  const std::vector<AxisTick> frequencies =
      scaledFrequencyTicks(placement.scale, placement.shown, picture.height(), 2 * (kGlyphHeight + kGap), separator);
  // The margin is never narrower than a zero with the translated hertz unit, even when no tick
  // falls in the band.
  std::int32_t widest = textWidth("0" + translate("AxisTicks", " Гц"));
  for (const AxisTick& tick : frequencies) widest = std::max(widest, textWidth(tick.label));
  const std::int32_t left = widest + kGap + kTickLength;
  // Room for the tick, a gap, one text line and a gap: 4 + 2 + 7 + 2 = 15 pixels.
  const std::int32_t bottom = kTickLength + kGap + kGlyphHeight + kGap;
  const std::vector<AxisTick> times =
      timeTicks(placement.firstSecond, placement.secondsPerColumn, picture.width(),
                textWidth(placement.clock ? "00:00:00.00" : "00000.00") + 3 * kGap, placement.clock, separator);

  const std::vector<AxisTick> legend = legendTicks(look.levels, picture.height(), 2 * (kGlyphHeight + kGap), separator);
  const std::string unit = legendUnit(look.levels);
  std::int32_t widestLegend = textWidth(unit);
  for (const AxisTick& tick : legend) widestLegend = std::max(widestLegend, textWidth(tick.label));
  // Right of the picture: a gap, the bar, its marks and labels.
  const std::int32_t barLeft = left + picture.width() + 2 * kGap;
  // Two gaps, the bar, its ticks, a gap, the widest legend label or unit, and a closing gap: 20
  // pixels plus that label.
  const std::int32_t right = 2 * kGap + kBarWidth + kTickLength + kGap + widestLegend + kGap;

  canvas = GreyImage(left + picture.width() + right, picture.height() + bottom);
  overlay = GreyImage(canvas.width(), canvas.height());  // white (non-zero) everywhere at first
  // Every overlay pixel starts as background; the picture and bar areas and the ink are marked
  // over it below.
  for (std::int32_t y = 0; y < canvas.height(); ++y) std::memset(overlay.row(y), kFrameWhite, static_cast<std::size_t>(overlay.width()));
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    std::memcpy(canvas.row(y) + left, picture.row(y), static_cast<std::size_t>(picture.width()));
    std::memset(overlay.row(y) + left, kFramePicture, static_cast<std::size_t>(picture.width()));
  }
  for (const AxisTick& tick : frequencies) {
    const auto y = static_cast<std::int32_t>(std::floor(tick.pixel));
    // A tick whose pixel equals the picture height is drawn on the last picture row.
    for (std::int32_t x = left - kTickLength; x < left; ++x) overlay.setPixel(x, std::min(y, picture.height() - 1), kFrameBlack);
    // The label is centred on its tick but kept between the canvas top and the top of the
    // time-label strip.
    const std::int32_t top = std::clamp(y - kGlyphHeight / 2, 0, std::max(0, canvas.height() - bottom - kGlyphHeight));
    drawText(overlay, left - kTickLength - kGap - textWidth(tick.label), top, tick.label);
  }
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    const std::uint8_t level = legendLevelAt(y, picture.height());
    // For the inverse grey palette the bar's level is flipped to 255 - level, while other palettes
    // keep the level as it is.
    std::memset(canvas.row(y) + barLeft, look.palette == Palette::kInverseGrey ? 255 - level : level, kBarWidth);
    std::memset(overlay.row(y) + barLeft, kFramePicture, kBarWidth);
  }
  const std::int32_t legendTickLeft = barLeft + kBarWidth;
  for (const AxisTick& tick : legend) {
    const auto y = std::min(static_cast<std::int32_t>(std::floor(tick.pixel)), picture.height() - 1);
    for (std::int32_t x = legendTickLeft; x < legendTickLeft + kTickLength; ++x) overlay.setPixel(x, y, kFrameBlack);
    const std::int32_t top = std::clamp(y - kGlyphHeight / 2, 0, std::max(0, canvas.height() - bottom - kGlyphHeight));
    drawText(overlay, legendTickLeft + kTickLength + kGap, top, tick.label);
  }
  // The unit goes under the bar, on the same line as the time labels.
  drawText(overlay, barLeft, picture.height() + kTickLength + kGap, unit);
  for (const AxisTick& tick : times) {
    const std::int32_t x = left + static_cast<std::int32_t>(std::floor(tick.pixel));
    for (std::int32_t y = picture.height(); y < picture.height() + kTickLength; ++y) overlay.setPixel(x, y, kFrameBlack);
    const std::int32_t width = textWidth(tick.label);
    // Each label is centred under its tick but kept within the picture's width, and one wider than
    // the picture starts at left.
    const std::int32_t textLeft = std::clamp(x - width / 2, left, std::max(left, left + picture.width() - width));
    drawText(overlay, textLeft, picture.height() + kTickLength + kGap, tick.label);
  }
  // Gives the picture's horizontal offset in the canvas.
  return left;
}

}  // namespace spectrum
