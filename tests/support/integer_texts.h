#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spectrum::testing_support {

// A text typed where the program wants an integer, and what StrToInt makes of it.
struct IntegerText {
  std::string name;  // letters and digits only, for test names
  std::string text;
  std::optional<std::int32_t> value;  // nothing: the text is refused
};

// The corners of the integer reading: blanks, signs, the hexadecimal prefixes, the 32-bit limits
// in both bases, long runs of digits, characters that only look like digits or blanks.
const std::vector<IntegerText>& integerTexts();

}  // namespace spectrum::testing_support
