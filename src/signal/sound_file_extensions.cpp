#include "signal/sound_file_extensions.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "common/file_name.h"

namespace spectrum {

namespace {

// The names libsndfile's formats go by. Left out: ".raw" (no header to read), ".mat" (mostly
// not sound), ".mpc" (mostly Musepack, which libsndfile does not read).
constexpr std::string_view kExtensions[] = {
    ".8svx", ".aif", ".aifc", ".aiff", ".au",  ".avr",  ".caf", ".flac", ".htk", ".iff", ".m1a",
    ".mp1",  ".mp2", ".mp3",  ".nist", ".oga", ".ogg",  ".opus", ".paf", ".pvf", ".rf64", ".sd2",
    ".sds",  ".sf",  ".snd",  ".sph",  ".svx", ".voc",  ".w64", ".wve",  ".xi"};

}  // namespace

bool hasSoundFileExtension(std::string_view path) {
  const std::string extension = lowerCaseExtension(path);
  return std::find(std::begin(kExtensions), std::end(kExtensions), extension) != std::end(kExtensions);
}

}  // namespace spectrum
