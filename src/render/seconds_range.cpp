/*
 * Turns the optional --from and --to seconds into the whole image's column range through
 * columnsBetweenSeconds, and when that refuses, throws an AppError that quotes the seconds as the
 * command line gave them. A missing --from counts as 0, and a missing --to as the recording's
 * length.
 */
#include "render/seconds_range.h"

#include <cmath>
#include <string>

#include "common/app_error.h"
#include "common/number_format.h"

namespace spectrum {

namespace {

// Seconds as typed on the command line: a decimal point and up to six decimals, trailing zeros dropped.
std::string secondsText(long double seconds) {
  // The value is rounded to whole microseconds. For example, 2.5 s gives micro 2500000, so the
  // fraction below is "500000", trimmed to "5", and the text is "2.5 s".
  const long long micro = std::llround(seconds * 1'000'000);
  // Adding a million and then dropping the leading digit keeps the fraction's leading zeros: 0.05
  // s gives 1050000, then "050000", then "05".
  std::string fraction = std::to_string(1'000'000 + micro % 1'000'000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return std::to_string(micro / 1'000'000) + (fraction.empty() ? "" : "." + fraction) + " s";
}

}  // namespace

ColumnRange columnsOfSecondsRange(std::optional<double> fromSeconds, std::optional<double> toSeconds,
                                  std::int64_t sampleCount, std::int32_t sampleRate, const AnalysisSettings& settings) {
  if (sampleRate <= 0) {
    throw AppError("--from and --to need a sampling rate above 0 Hz, not " + std::to_string(sampleRate) + " Hz");
  }
  const long double length = static_cast<long double>(sampleCount) / sampleRate;
  const long double from = fromSeconds.value_or(0);
  const long double to = toSeconds ? static_cast<long double>(*toSeconds) : length;
  const RangeAnswer answer = columnsBetweenSeconds(from, to, sampleCount, sampleRate, settings.hop(),
                                                   spectrogramWidth(sampleCount, settings), ".");
  if (answer.refusal.empty()) return answer.columns;
  // This only chooses the message. A start whose first sample lies past the last sample is
  // reported as past the end, with the length floored to thousandths. Any other refusal is a range
  // that falls between two frames.
  if (from * sampleRate > static_cast<long double>(sampleCount)) {
    throw AppError("--from " + secondsText(from) + " is past the end of the recording, which lasts " +
                   formatThousandths(static_cast<std::int64_t>(std::floor(length * 1000)), ".") + " s");
  }
  throw AppError("No frame starts between " + secondsText(from) + " and " + secondsText(to));
}

}  // namespace spectrum
