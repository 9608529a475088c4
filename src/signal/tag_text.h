#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace spectrum {

// A four-byte WAV header tag as UTF-8 text: the bytes up to, not including, the first zero byte.
// Bytes of 128 and above are read in the Windows-1251 (Cyrillic) code page, the one such files
// were written under; its one unassigned byte (0x98) and every control character (below 32, and
// 127) show as "?", so that no tag can break a line of the report. Printable ASCII stands as is,
// so the text equals "RIFF", "WAVE" or "data" exactly when the bytes do.
std::string tagText(std::span<const std::uint8_t, 4> bytes);

}  // namespace spectrum
