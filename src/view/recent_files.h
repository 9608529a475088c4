#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/dropped_file.h"

namespace spectrum {

// A file opened before, and the loader that opened it (Wave, Data or Sound).
struct RecentFile {
  std::string path;
  DroppedFileKind loader = DroppedFileKind::Sound;
  bool operator==(const RecentFile&) const = default;
};

// «Недавние файлы» holds this many, newest first.
inline constexpr std::size_t kRecentFilesLimit = 10;

// The list after opened was opened: it stands first, an earlier entry of the same path goes, and
// the oldest past the limit drop off.
std::vector<RecentFile> withOpened(std::vector<RecentFile> list, const RecentFile& opened);

// The list without the entry of path (a file that is gone).
std::vector<RecentFile> withoutPath(std::vector<RecentFile> list, std::string_view path);

// The loader of a file opened without the user choosing one (named on the command line): by its
// extension as for a drop, and a name of no known extension with the sound-file loader, which
// tells the format by the content.
DroppedFileKind loaderForName(std::string_view path);

// What the user is told when an entry's file is gone, and so leaves the list.
std::string goneFileMessage(std::string_view path);

// The loader's name in the settings ("wave", "data", "sound") and back; nothing for another name.
std::string_view loaderName(DroppedFileKind loader);
std::optional<DroppedFileKind> loaderNamed(std::string_view name);

}  // namespace spectrum
