#pragma once

#include <cstdint>
#include <string_view>

namespace spectrum {

// Converts text to a 32-bit integer. Accepted: optional leading blanks, at most one sign, then
// decimal digits, or a hexadecimal number introduced by "$", "x", "X", "0x" or "0X"; nothing may
// follow. Decimal values must lie in the signed 32-bit range; hexadecimal ones must fit in 32 bits
// and are taken as two's complement ("$FFFFFFFF" gives -1; a sign applies after that).
// Anything else throws AppError "'<text>' is not a valid integer value" with the text as given.
std::int32_t StrToInt(std::string_view text);

}  // namespace spectrum
