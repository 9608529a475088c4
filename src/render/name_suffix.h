#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace spectrum {

// Whether name ends in suffix, ASCII letters compared without regard to case (".DAT", ".Pgm").
inline bool hasSuffixIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const auto lower = [](unsigned char c) { return std::tolower(c); };
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [&](char a, char b) { return lower(static_cast<unsigned char>(a)) == lower(static_cast<unsigned char>(b)); });
}

}  // namespace spectrum
