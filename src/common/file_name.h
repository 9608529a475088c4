#pragma once

#include <string>
#include <string_view>

namespace spectrum {

// The extension of a path: the text from its last "." to the end, provided no "/" follows that
// dot; otherwise empty. ASCII letters are lower-cased, all other bytes are kept.
std::string lowerCaseExtension(std::string_view path);

// Whether name ends in suffix, ASCII letters compared without regard to case (".DAT", ".Pgm").
bool hasSuffixIgnoringCase(std::string_view name, std::string_view suffix);

}  // namespace spectrum
