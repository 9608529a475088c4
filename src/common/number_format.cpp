/*
 * Formats integers counted in thousandths as decimal text, with a separator the caller gives, such
 * as the one read from the C library's numeric locale.
 */
#include "common/number_format.h"

#include <clocale>
#include <string>

namespace spectrum {

std::string formatThousandths(std::int64_t m, std::string_view decimalSeparator) {
  // Unsigned magnitude so that the most negative value has one too.
  const std::uint64_t magnitude = m < 0 ? 0 - static_cast<std::uint64_t>(m) : static_cast<std::uint64_t>(m);
  std::string text = m < 0 ? "-" : "";
  text += std::to_string(magnitude / 1000);
  std::uint64_t fraction = magnitude % 1000;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Padding before trimming keeps the leading zeros: 62 becomes "062", while 320 trims to "32".
    digits.insert(0, 3 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += decimalSeparator;
    text += digits;
  }
  return text;
}

std::string localeDecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  // An empty separator would run the integer and the fraction together, so "." is used instead.
  if (conventions == nullptr || conventions->decimal_point == nullptr || conventions->decimal_point[0] == '\0') {
    return ".";
  }
  return conventions->decimal_point;
}

}  // namespace spectrum
