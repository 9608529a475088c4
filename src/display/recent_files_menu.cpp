#include "display/recent_files_menu.h"

#include <QFile>
#include <QMenu>
#include <utility>

namespace spectrum {

RecentFilesMenu::RecentFilesMenu(QMenu* fileMenu, QObject* parent) : QObject(parent) {
  menu = fileMenu->addMenu(tr("Недавние файлы"));
  menu->setObjectName(QStringLiteral("RecentFilesMenu"));
  showFiles();
}

void RecentFilesMenu::setFiles(std::vector<RecentFile> files) {
  files_ = std::move(files);
  showFiles();
}

void RecentFilesMenu::showFiles() {
  // The old entries go later: the list changes from inside an entry's own triggered().
  for (QAction* action : menu->actions()) {
    menu->removeAction(action);
    action->deleteLater();
  }
  for (std::size_t i = 0; i < files_.size(); ++i) {
    QString path = QFile::decodeName(QByteArray::fromStdString(files_[i].path));
    // "&" in a name is a character of the name, not a shortcut's mark; 1 … 9 and 0 are shortcuts.
    path.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const int number = static_cast<int>(i) + 1;
    const QString mark = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
    QAction* action = menu->addAction(mark + QLatin1Char(' ') + path);
    const int index = static_cast<int>(i);
    connect(action, &QAction::triggered, this, [this, index] { emit chosen(index); });
  }
  menu->setEnabled(!files_.empty());
}

}  // namespace spectrum
