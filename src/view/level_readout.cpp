/*
 * Formats the numbers in the status bar's level and marker readouts, and maps a view row to the
 * spectrogram row it shows. Each readout is a vector of forms, longest first. All forms are built
 * from the same pieces, so each shorter form is a longer one with parts dropped; the …Text
 * functions return the first form. The number helpers round with to_chars, llround or
 * formatThousandths, replace the point with the locale's separator and write a true minus sign.
 */
#include "view/level_readout.h"

#include <charconv>
#include <cmath>

#include "analysis/level_mapping.h"
#include "common/number_format.h"
#include "common/translation.h"

namespace spectrum {

namespace {

constexpr const char* kMinus = "−";  // U+2212, as printed matter writes a negative number

// Fixed-point with the given decimals, the locale's separator, a true minus sign.
std::string fixed(double value, int decimals, std::string_view separator) {
  // If the digits do not fit the buffer, to_chars fails and digits is left empty rather than
  // partly filled.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, decimals);
  std::string digits(buffer, error == std::errc() ? end : buffer);
  const std::size_t point = digits.find('.');
  if (point != std::string::npos) digits.replace(point, 1, separator);
  // "-0,0" is no number a reader wants to see.
  const bool negative = value < 0 && digits.find_first_of("123456789") != std::string::npos;
  return negative ? kMinus + digits : digits;
}

// A positive value to a thousandth, or where that leaves fewer than three significant digits
// (below 0,1), to three of them; no trailing zeros.
std::string positiveToThreeDigits(double value, std::string_view separator) {
  // Any value from 0.0995 up rounds to at least 100 thousandths, which already carries three
  // significant digits.
  const auto thousandths = static_cast<std::int64_t>(std::llround(value * 1000));
  if (thousandths >= 100) return formatThousandths(thousandths, separator);
  // Gives enough decimals for three significant digits. For 0.000312, floor(log10) is -4, so 6
  // decimals give "0.000312". For 0.05 it is -2, so 4 decimals give "0.0500", which is trimmed
  // below to "0,05".
  const int decimals = 2 - static_cast<int>(std::floor(std::log10(value)));
  std::string digits = fixed(value, decimals, separator);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // A separator left at the end once the zeros are gone is removed too, so no number ends in the
  // separator.
  if (digits.size() >= separator.size() && digits.compare(digits.size() - separator.size(), separator.size(), separator) == 0) {
    digits.resize(digits.size() - separator.size());
  }
  return digits;
}

std::string signedThousandths(double value, std::string_view separator) {
  // Rounding comes before the sign is taken, so -0.0004 s becomes 0 and prints without a minus.
  const auto thousandths = static_cast<std::int64_t>(std::llround(value * 1000));
  const std::string text = formatThousandths(thousandths < 0 ? -thousandths : thousandths, separator);
  return thousandths < 0 ? kMinus + text : text;
}

}  // namespace

// The band is clamped to the rows that exist: first goes into [0, rows - 1] and count into what
// remains from there. A band with a count of 0 or less stands for all rows.
std::optional<std::int32_t> spectrogramRowAt(std::int32_t y, std::int32_t viewHeight, ViewComposer::RowBand band,
                                             std::int32_t rows) {
  if (y < 0 || y >= viewHeight || rows <= 0) return std::nullopt;
  std::int32_t first = 0;
  std::int32_t count = rows;
  if (band.count > 0) {
    first = std::min(std::max(band.first, 0), rows - 1);
    count = std::min(band.count, rows - first);
  }
  // View row y covers [y h / H, (y + 1) h / H) of the band's rows: its centre (2y + 1) h / 2H.
  const std::int64_t offset = (std::int64_t{2} * y + 1) * count / (std::int64_t{2} * viewHeight);
  return first + static_cast<std::int32_t>(offset);
}

namespace {

// 0 dB is where the magnitude equals kFullScaleMagnitude. A magnitude of 0 or below has no
// logarithm, so it reads "−∞".
std::string decibelsText(double magnitude, std::string_view separator) {
  const std::string unit = translate("Readout", " дБ");
  return magnitude > 0 ? fixed(20 * std::log10(magnitude / kFullScaleMagnitude), 1, separator) + unit
                       : std::string(kMinus) + "∞" + unit;
}

}  // namespace

std::string levelReadoutText(const CellReading& cell, std::string_view decimalSeparator) {
  return levelReadoutForms(cell, decimalSeparator).front();
}

// Without a magnitude there are only two forms, both ending in "…" and neither showing frame or
// bin; with a magnitude there are four.
std::vector<std::string> levelReadoutForms(const CellReading& cell, std::string_view decimalSeparator) {
  const std::string level = std::to_string(cell.level);
  const std::string levelWord = translate("Readout", "Уровень: ");
  if (!cell.magnitude) return {levelWord + level + " · |X| = …", level + " · …"};
  const double magnitude = *cell.magnitude;
  const std::string decibels = decibelsText(magnitude, decimalSeparator);
  const std::string magnitudeAndDecibels = fixed(magnitude, 1, decimalSeparator) + " (" + decibels + ")";
  const std::string place = translate("Readout", " · кадр ") + std::to_string(cell.frame) +
                            translate("Readout", " · бин ") + std::to_string(cell.bin);
  return {levelWord + level + " · |X| = " + magnitudeAndDecibels + place, level + " · " + magnitudeAndDecibels + place,
          level + " · " + magnitudeAndDecibels, level + " · " + decibels};
}

std::string markerReadoutText(double deltaSeconds, double deltaHz, std::string_view decimalSeparator) {
  return markerReadoutForms(deltaSeconds, deltaHz, decimalSeparator).front();
}

std::vector<std::string> markerReadoutForms(double deltaSeconds, double deltaHz, std::string_view decimalSeparator) {
  const std::string seconds = signedThousandths(deltaSeconds, decimalSeparator) + translate("Readout", " c");
  const std::string hertzUnit = translate("Readout", " Гц");
  // nearbyint rounds in the current rounding mode, which is round-to-nearest by default.
  const auto hertz = static_cast<std::int64_t>(std::nearbyint(deltaHz));
  const std::string frequency = (hertz < 0 ? kMinus + std::to_string(-hertz) : std::to_string(hertz)) + hertzUnit;
  // The inverse is "—" when Δt rounds to 0 ms. So it is only taken for |Δt| of at least half a
  // millisecond, which keeps it at 2000 Hz or less. It uses the unrounded Δt: 1.25 s gives 0,8 Гц.
  const auto thousandths = static_cast<std::int64_t>(std::llround(deltaSeconds * 1000));
  const std::string inverse =
      thousandths == 0 ? std::string("—") : positiveToThreeDigits(1 / std::fabs(deltaSeconds), decimalSeparator) + hertzUnit;
  return {"Δt = " + seconds + " · Δf = " + frequency + " · 1/Δt = " + inverse,
          "Δt " + seconds + " · Δf " + frequency + " · 1/Δt " + inverse, "Δt " + seconds + " · Δf " + frequency,
          seconds + " · " + frequency};
}

}  // namespace spectrum
