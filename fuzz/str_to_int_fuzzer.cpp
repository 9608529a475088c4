// StrToInt on arbitrary text: it either gives a value or throws the conversion error naming the
// text as given, and it agrees with a second reading of the same grammar built on std::from_chars.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/app_error.h"
#include "common/str_to_int.h"
#include "fuzz_support.h"

namespace {

// Leading blanks, at most one sign, then decimal digits within the signed 32-bit range, or a
// hexadecimal number after "$", "x", "X", "0x" or "0X" that fits 32 bits, taken as two's
// complement with the sign applied after.
std::optional<std::int32_t> referenceValue(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) {
      base = 16;
      text.remove_prefix(prefix.size());
      break;
    }
  }
  if (text.empty()) return std::nullopt;
  // from_chars takes no sign and no prefix, so a second one left here fails, as it must.
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (base == 16) {
    if (value > 0xFFFFFFFFull) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  if (value > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spectrum;
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::optional<std::int32_t> value;
  try {
    value = StrToInt(text);
  } catch (const AppError& error) {
    FUZZ_REQUIRE(spectrum::fuzz::messageIs(error.what(), "'" + text + "' is not a valid integer value"));
  }
  FUZZ_REQUIRE(value == referenceValue(text));

  // Every value written in decimal reads back as itself.
  if (size >= 4) {
    std::int32_t any = 0;
    std::memcpy(&any, data, sizeof any);
    FUZZ_REQUIRE(StrToInt(std::to_string(any)) == any);
  }
  return 0;
}
