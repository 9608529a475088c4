/*
 * Picks a loader from the extension lowerCaseExtension gives; ".dat" and ".wav" are tested before
 * hasSoundFileExtension, so they win over it.
 */
#include "view/dropped_file.h"

#include "common/file_name.h"
#include "signal/sound_file_extensions.h"

namespace spectrum {

DroppedFileKind droppedFileKind(std::string_view path) {
  const std::string extension = lowerCaseExtension(path);
  if (extension == ".dat") return DroppedFileKind::Data;
  if (extension == ".wav") return DroppedFileKind::Wave;
  if (hasSoundFileExtension(path)) return DroppedFileKind::Sound;
  return DroppedFileKind::Ignored;
}

}  // namespace spectrum
