#pragma once

#include <string>
#include <string_view>

namespace spectrum {

// Why the audio library could not read a file, in the user's words: from its error code (what
// sf_error gives) and its own text for that code (sf_strerror), which tells apart the finer
// failures its few public codes share. The library's own text stands where no reason is known.
std::string soundLibraryReason(int code, std::string_view libraryText);

}  // namespace spectrum
