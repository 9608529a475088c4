/*
 * Sorts a path by its extension into the kind of loader that opens it. .dat and .wav match exactly
 * after lowercasing, other sound extensions go through the shared list, and anything else is
 * ignored.
 */
#include "display/dropped_file.h"

#include "signal/sound_file_extensions.h"

namespace spectrum {

std::string lowerCaseExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // A '/' after the last dot means the dot belongs to a folder name, so the path has no extension
  // and yields an empty string.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
  std::string extension(path.substr(dot));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

DroppedFileKind droppedFileKind(std::string_view path) {
  const std::string extension = lowerCaseExtension(path);
  if (extension == ".dat") return DroppedFileKind::Data;
  if (extension == ".wav") return DroppedFileKind::Wave;
  if (hasSoundFileExtension(path)) return DroppedFileKind::Sound;
  return DroppedFileKind::Ignored;
}

}  // namespace spectrum
