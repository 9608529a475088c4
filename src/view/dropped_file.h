#pragma once

#include <string_view>

namespace spectrum {

// Which loader a dropped file goes to; the extension alone decides.
enum class DroppedFileKind { Ignored, Wave, Data, Sound };

// ".wav" goes to the WAV loader, ".dat" to the raw data loader, the other recording formats'
// extensions (hasSoundFileExtension) to the sound-file loader; anything else is ignored.
DroppedFileKind droppedFileKind(std::string_view path);

}  // namespace spectrum
