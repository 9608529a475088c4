// The window's ways to a file besides the open dialogs and a drop: a file named at the start and
// «Недавние файлы».
#include <QFile>
#include <QFileInfo>

#include "display/main_window.h"
#include "display/recent_files_menu.h"
#include "view/recent_files.h"

namespace spectrum {

void TForm1::openBy(DroppedFileKind loader, const std::string& fileName) {
  switch (loader) {
    case DroppedFileKind::Data:
      openDataFile(fileName);
      break;
    case DroppedFileKind::Wave:
      openWaveFile(fileName);
      break;
    // A Sound file and an Ignored one, whose name has no known extension, both go to the
    // sound-file loader.
    case DroppedFileKind::Sound:
    case DroppedFileKind::Ignored:
      openSoundFile(fileName);
      break;
  }
}

void TForm1::openFile(const std::string& fileName) {
  // The loader is chosen from the name alone, and guarded shows any failure as for a menu command.
  guarded([&] { openBy(loaderForName(fileName), fileName); });
}

void TForm1::openRecent(int index) {
  guarded([&] {
    const std::vector<RecentFile>& files = RecentMenu1->files();
    // An index outside the current list opens nothing and shows nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return;
    const RecentFile file = files[static_cast<std::size_t>(index)];
    // A file gone from disk is dropped from «Недавние файлы» and reported, never handed to a
    // loader.
    if (!QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(file.path)))) {
      RecentMenu1->setFiles(withoutPath(files, file.path));
      dialogs_.showError(goneFileMessage(file.path));
      return;
    }
    openBy(file.loader, file.path);
  });
}

void TForm1::rememberOpened(const std::string& fileName, DroppedFileKind loader) {
  // Stored as an absolute path, re-encoded with encodeName to match the decodeName that openRecent
  // applies.
  const QString absolute = QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).absoluteFilePath();
  RecentMenu1->setFiles(withOpened(RecentMenu1->files(), {QFile::encodeName(absolute).toStdString(), loader}));
}

}  // namespace spectrum
