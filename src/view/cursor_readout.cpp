#include "view/cursor_readout.h"

#include <cmath>
#include <limits>
#include <string>

#include "common/number_format.h"
#include "common/translation.h"

namespace spectrum {

// The time and the frequency are worked out in x86 extended precision; the exact product of a
// stored time and 1000 needs its 64-bit significand.
static_assert(std::numeric_limits<long double>::digits >= 64, "extended precision long double required");

namespace {

constexpr const char* kTimeCaption = SPECTRUM_TRANSLATABLE("Readout", "Время: ");
constexpr const char* kFrequencyCaption = SPECTRUM_TRANSLATABLE("Readout", "Частота: ");
constexpr const char* kSecondsSuffix = SPECTRUM_TRANSLATABLE("Readout", " c");  // Latin c
constexpr const char* kHertzSuffix = SPECTRUM_TRANSLATABLE("Readout", " Гц");

// The nearest integer, halves to the even neighbour (the default rounding mode), clamped into
// the 64-bit range so that the conversion is always defined; NaN gives 0.
std::int64_t nearestInt64(long double value) {
  if (std::isnan(value)) return 0;
  const long double rounded = std::nearbyint(value);
  constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
  if (rounded >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (rounded < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

ReadoutTexts cursorReadout(const ReadoutInput& input, std::string_view decimalSeparator) {
  ReadoutTexts texts{translate("Readout", kTimeCaption), translate("Readout", kFrequencyCaption)};
  if (input.sampleCount <= 0) return texts;

  // The shift divisor 2^(k+1) / 2 of the selected item: 1 .. 64, and 0.5 with no item selected.
  const long double shiftDivisor = std::ldexp(1.0L, input.shiftIndex);
  const std::int64_t column = input.firstColumn + input.x;
  // Column times FFT size passes 2^31 within an hour of 48 kHz signal at the finest shift, so it
  // is never formed in 32 bits; a 64-bit significand holds it exactly for any column below 2^51.
  const long double firstSample = static_cast<long double>(column) * input.fftSize;

  // A zero rate gives the time no value: the caption stands alone.
  if (input.sampleRate != 0) {
    const double t = static_cast<double>((firstSample / input.sampleRate) / shiftDivisor);
    // Rounding t * 1000 to a double first could land on a false half (25600 Hz, 64 points,
    // column 1 gives just above 2.5 ms); the extended product is exact.
    const std::int64_t milliseconds = nearestInt64(static_cast<long double>(t) * 1000.0L);
    texts.time += formatThousandths(milliseconds, decimalSeparator);
    texts.time += translate("Readout", kSecondsSuffix);
  }

  if (const std::optional<double> f = readoutFrequency(input)) {
    texts.frequency += std::to_string(nearestInt64(*f));
    texts.frequency += translate("Readout", kHertzSuffix);
  }
  return texts;
}

std::optional<double> readoutFrequency(const ReadoutInput& input) {
  if (input.viewHeight <= 0) return std::nullopt;
  const std::int64_t rowsFromBottom = std::int64_t{input.viewHeight} - input.y;
  if (input.frequencyScale != FrequencyScale::kLinear) {
    return frequencyAtHeight(input.frequencyScale, {input.bandLowHz, input.bandHighHz},
                             static_cast<double>(rowsFromBottom) / input.viewHeight);
  }
  if (input.bandHighHz > input.bandLowHz) {
    return static_cast<double>(input.bandLowHz + static_cast<long double>(rowsFromBottom) / input.viewHeight *
                                                     (input.bandHighHz - input.bandLowHz));
  }
  return static_cast<double>(static_cast<long double>(rowsFromBottom) / input.viewHeight * input.sampleRate / 2);
}

}  // namespace spectrum
