#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spectrum {

// The answer to «Перейти к времени…»: the column whose frame holds the time, or why there is none.
struct GoToTimeAnswer {
  std::int64_t column = -1;  // -1 when refused
  std::string refusal;       // the message shown instead
};

// Seconds as typed: digits with at most one separator (the locale's, or a point) and at least one
// digit, a leading "-" allowed, spaces around ignored; no exponent, no "inf" or "nan".
bool parseSeconds(std::string_view text, std::string_view separator, long double& seconds);

// "Время за концом записи: она длится 12,5 c!" — the refusal of a time past the recording's end.
std::string pastTheEndRefusal(std::int64_t sampleCount, std::int32_t sampleRate, std::string_view decimalSeparator);

// Reads seconds as the readout prints them (the locale's decimal separator; a point is accepted
// as well; spaces around the number ignored) and finds the spectrogram column of that time for
// frames hop samples apart. Refused: text that is no number, a negative time, a time past the end.
GoToTimeAnswer columnOfTimeText(std::string_view text, std::string_view decimalSeparator, std::int64_t sampleCount,
                                std::int32_t sampleRate, std::int64_t hop);

}  // namespace spectrum
