#pragma once

#include <QObject>
#include <vector>

#include "view/recent_files.h"

class QMenu;

namespace spectrum {

// «Файл» → «Недавние файлы»: the files opened last, newest first, numbered; greyed while empty.
// It keeps the list and says which entry the user chose.
class RecentFilesMenu : public QObject {
  Q_OBJECT

 public:
  RecentFilesMenu(QMenu* fileMenu, QObject* parent);

  const std::vector<RecentFile>& files() const { return files_; }
  void setFiles(std::vector<RecentFile> files);

  QMenu* menu;

 signals:
  // The index into files() of the entry chosen.
  void chosen(int index);

 private:
  void showFiles();

  std::vector<RecentFile> files_;
};

}  // namespace spectrum
