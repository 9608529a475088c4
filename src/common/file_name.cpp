/*
 * Path and name helpers that fold only ASCII capitals, leaving every other byte, UTF-8 included,
 * as it is.
 */
#include "common/file_name.h"

#include <algorithm>

namespace spectrum {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string lowerCaseExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // A dot followed by a slash belongs to a folder name, as in "v1.2/data", so such a path has no
  // extension.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
  std::string extension(path.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(), lowerAscii);
  return extension;
}

bool hasSuffixIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  // An empty suffix matches any name.
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

}  // namespace spectrum
