#pragma once

#include <string>

namespace spectrum {

// The text the error box shows for an exception's message: a full stop is appended when the
// message's last character has a code above 46 (the code of the full stop itself). Checked on the
// last byte, so a message ending in a Cyrillic letter (UTF-8 bytes above 127) also gets one.
std::string errorBoxText(const std::string& message);

}  // namespace spectrum
