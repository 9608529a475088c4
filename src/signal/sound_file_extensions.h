#pragma once

#include <string_view>

namespace spectrum {

// Whether a file's name ends in the extension of a recording format that the sound-file loader
// reads (".flac", ".ogg", ".opus", ".aiff", ".caf", ".mp3", ".w64", ".au", ...), in any letter
// case. ".wav" is not among them: a WAV file goes to the WAV loader by its name.
bool hasSoundFileExtension(std::string_view path);

}  // namespace spectrum
