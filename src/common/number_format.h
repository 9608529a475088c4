#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spectrum {

// m / 1000 written as a general-format float would be for such values: a "-" when negative,
// the integer part, and only when m is not a multiple of 1000 the separator and up to three
// decimals with trailing zeros dropped. 1562 -> "1,562", 62 -> "0,062", -320 -> "-0,32", 2000 -> "2".
std::string formatThousandths(std::int64_t m, std::string_view decimalSeparator);

// The decimal separator of the user's regional settings (the C library's numeric locale, which
// the application sets from the environment at start-up); "." when those settings name none.
std::string localeDecimalSeparator();

}  // namespace spectrum
