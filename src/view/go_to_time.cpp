/*
 * Turns a typed time into a spectrogram column. parseSeconds rewrites the text as a plain decimal
 * string and reads it with std::from_chars; columnOfTimeText refuses any text it cannot use, then
 * converts seconds to samples and samples to a column of frames spaced hop samples apart. Every
 * refusal is a translated message placed in GoToTimeAnswer.refusal, and column stays at -1.
 * pastTheEndRefusal builds the message for a time beyond the recording and reports the recording's
 * length.
 */
#include "view/go_to_time.h"

#include <charconv>
#include <cmath>

#include "common/number_format.h"
#include "common/translation.h"

namespace spectrum {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The plain copy always uses '.' as its separator, whatever the locale's is, because from_chars
// reads only that notation: "12,5" with separator "," becomes "12.5", which reads as 12.5 s. The
// sign is taken off before the loop and put back afterwards, so "--5" and "5-" fail inside the
// loop.
bool parseSeconds(std::string_view text, std::string_view separator, long double& seconds) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string plain;
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  bool point = false;
  bool digit = false;
  while (!text.empty()) {
    if (isDigit(text.front())) {
      plain += text.front();
      digit = true;
      text.remove_prefix(1);
    } else if (!point && !separator.empty() && text.substr(0, separator.size()) == separator) {
      plain += '.';
      point = true;
      text.remove_prefix(separator.size());
    } else if (!point && text.front() == '.') {
      plain += '.';
      point = true;
      text.remove_prefix(1);
    } else {
      return false;
    }
  }
  // Text that is only a sign or a separator, such as "-" or ",", has no digit and is refused here.
  if (!digit) return false;
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // A number too large for a double makes from_chars report an error, and any text left unread
  // also refuses it. The finiteness check keeps an infinite value out of the column arithmetic.
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return false;
  seconds = negative ? -static_cast<long double>(value) : value;
  return true;
}

std::string pastTheEndRefusal(std::int64_t sampleCount, std::int32_t sampleRate, std::string_view decimalSeparator) {
  // The length is floored to a thousandth, so the length shown never exceeds the real one: 551 250
  // samples at 44 100 Hz give 12 500 thousandths. A rate of 0 or less reports a length of 0.
  const long double length = sampleRate > 0 ? static_cast<long double>(sampleCount) / sampleRate : 0;
  return translate("TimeInput", "Время за концом записи: она длится ") +
         formatThousandths(static_cast<std::int64_t>(std::floor(length * 1000)), decimalSeparator) +
         translate("TimeInput", " c!");
}

GoToTimeAnswer columnOfTimeText(std::string_view text, std::string_view decimalSeparator, std::int64_t sampleCount,
                                std::int32_t sampleRate, std::int64_t hop) {
  GoToTimeAnswer answer;
  long double seconds = 0;
  if (!parseSeconds(text, decimalSeparator, seconds)) {
    answer.refusal = translate("TimeInput", "«") + std::string(text) + translate("TimeInput", "» — не число секунд!");
    return answer;
  }
  // "-0" parses to negative zero, which is not below 0, so it goes on to column 0.
  if (seconds < 0) {
    answer.refusal = translate("TimeInput", "Время не может быть отрицательным!");
    return answer;
  }
  // A time exactly at the end, where seconds × rate equals sampleCount, still passes. A zero rate
  // or hop is reported as past the end, which also keeps the division below from dividing by zero.
  if (sampleRate <= 0 || hop <= 0 || seconds * sampleRate > static_cast<long double>(sampleCount)) {
    answer.refusal = pastTheEndRefusal(sampleCount, sampleRate, decimalSeparator);
    return answer;
  }
  // Converts seconds to samples to frames and rounds down: 2 s at 44 100 Hz with hop 512 gives 88
  // 200 / 512 = 172.27, so column 172.
  answer.column = static_cast<std::int64_t>(std::floor(seconds * sampleRate / hop));
  return answer;
}

}  // namespace spectrum
