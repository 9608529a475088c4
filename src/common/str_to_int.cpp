/*
 * Parses a 32-bit integer by hand: leading spaces, one sign, a radix prefix, then digits
 * accumulated in 64 bits against a limit. The AppError from conversionError is thrown at the first
 * problem.
 */
#include "common/str_to_int.h"

#include "common/app_error.h"

namespace spectrum {

AppError conversionError(const std::string& text) {
  return AppError("'" + text + "' is not a valid integer value");
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
  const auto fail = [&] { return conversionError(std::string(text)); };

  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) throw fail();

  // Accumulated in 64 bits; any digit that takes it past 32 bits ends the conversion.
  std::uint64_t value = 0;
  // Negative decimals may reach 2147483648 so that "-2147483648" converts; checking after each
  // digit keeps value far below 64-bit overflow.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  for (; i < text.size(); ++i) {
    const int digit = hex ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) throw fail();
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > limit) throw fail();
  }

  // Two's complement in 32 bits: "$FFFFFFFF" is -1 and "-$1" is -1 too.
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  // For "-2147483648" bits is 0x80000000, and 0 - bits is 0x80000000 again, which reads as the
  // most negative 32-bit value.
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}  // namespace spectrum
