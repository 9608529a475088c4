/*
 * Parses a typed frequency band. parseFrequencyBand tries each separator in turn, splits the
 * trimmed text at its first occurrence, and passes both halves to parseNumber, which trims spaces
 * and accepts digits with one decimal mark.
 */
#include "view/view_choices.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace spectrum {

namespace {

std::optional<double> parseNumber(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return std::nullopt;
  for (char& c : text) {
    if (c == ',') c = '.';
    // A comma has already become a point when this test runs, so "12,5" passes. Signs, exponents
    // and letters are refused here, before strtod sees them.
    if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
  }
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // A second decimal mark, as in "1.2.3", stops strtod early, and the leftover text rejects the
  // whole number.
  if (*end != '\0' || errno != 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<FrequencyBand> parseFrequencyBand(std::string_view text) {
  for (const char separator : {'-', ':', ' '}) {
    std::string trimmed(text);
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    const std::size_t at = trimmed.find(separator);
    if (at == std::string::npos) continue;
    const std::optional<double> low = parseNumber(trimmed.substr(0, at));
    const std::optional<double> high = parseNumber(trimmed.substr(at + 1));
    if (low && high && *low < *high) return FrequencyBand{*low, *high};
    // The first separator found decides. "1-2 3" splits at '-' and fails on "2 3"; it never falls
    // back to the space. Spaces around a dash are trimmed, so "100 - 200" gives 100 to 200.
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace spectrum
