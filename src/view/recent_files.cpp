/*
 * Treats the recent-files list as a value: withOpened and withoutPath take it by value and return
 * the changed copy. The file also picks the loader for a file opened without the user choosing
 * one, and maps loaders to and from the names stored in the settings.
 */
#include "view/recent_files.h"

#include <algorithm>
#include <utility>

#include "common/translation.h"

namespace spectrum {

std::vector<RecentFile> withOpened(std::vector<RecentFile> list, const RecentFile& opened) {
  // Removing the path first keeps one entry per path, so reopening a file moves it to the front
  // with the new loader.
  list = withoutPath(std::move(list), opened.path);
  list.insert(list.begin(), opened);
  // Keeps at most kRecentFilesLimit entries; the oldest, at the back, are dropped.
  if (list.size() > kRecentFilesLimit) list.resize(kRecentFilesLimit);
  return list;
}

std::vector<RecentFile> withoutPath(std::vector<RecentFile> list, std::string_view path) {
  // Paths are compared as exact strings, with no case folding and no normalisation.
  std::erase_if(list, [path](const RecentFile& file) { return file.path == path; });
  return list;
}

DroppedFileKind loaderForName(std::string_view path) {
  const DroppedFileKind kind = droppedFileKind(path);
  // DroppedFileKind::Ignored, the kind given to a name with no known extension, goes to the sound
  // loader.
  return kind == DroppedFileKind::Ignored ? DroppedFileKind::Sound : kind;
}

std::string goneFileMessage(std::string_view path) {
  return translate("RecentFiles", "Файла «") + std::string(path) +
         translate("RecentFiles", "» больше нет, он убран из списка недавних файлов.");
}

std::string_view loaderName(DroppedFileKind loader) {
  switch (loader) {
    case DroppedFileKind::Wave:
      return "wave";
    case DroppedFileKind::Data:
      return "data";
    case DroppedFileKind::Sound:
    // Ignored shares the name "sound", so loaderNamed, which checks only the three loaders, never
    // returns Ignored.
    case DroppedFileKind::Ignored:
      break;
  }
  return "sound";
}

std::optional<DroppedFileKind> loaderNamed(std::string_view name) {
  for (const DroppedFileKind loader : {DroppedFileKind::Wave, DroppedFileKind::Data, DroppedFileKind::Sound}) {
    if (loaderName(loader) == name) return loader;
  }
  return std::nullopt;
}

}  // namespace spectrum
