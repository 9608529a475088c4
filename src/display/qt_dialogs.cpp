#include "display/qt_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "common/error_box_text.h"

namespace spectrum {

namespace {

// Messages keep single "\r" line ends; only the box shows them as line breaks.
QString displayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

// Progress shared between a task's thread and the dialog that shows it.
class SharedProgress : public TaskProgress {
 public:
  void report(std::int64_t done, std::int64_t total) override {
    total_ = total;
    done_ = done;
  }
  bool stopRequested() const override { return stop_; }
  void requestStop() { stop_ = true; }
  // Thousandths of the whole, for the dialog's bar.
  int permille() const {
    const std::int64_t total = total_;
    return total > 0 ? static_cast<int>(1000 * std::min<std::int64_t>(done_, total) / total) : 0;
  }

 private:
  std::atomic<std::int64_t> done_{0};
  std::atomic<std::int64_t> total_{0};
  std::atomic<bool> stop_{false};
};

constexpr int kProgressDelayMs = 400;  // shorter tasks show no dialog at all

// While a task runs the windows keep painting, but nothing the user does reaches them except the
// progress dialog: a load, a drop or another transform size started meanwhile would change the
// samples the task is reading. The dialog blocks its window once it shows; before that, this does.
class UserInputBlocker : public QObject {
 public:
  explicit UserInputBlocker(const QWidget& allowed) : allowed_(allowed) { qApp->installEventFilter(this); }
  ~UserInputBlocker() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Shortcut:  // the window's actions wait; the dialog's Escape (its Cancel) goes through
        return !isInsideAllowed(watched);
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        // A platform window hands its input on to its widgets, which are judged then.
        const auto* widget = qobject_cast<const QWidget*>(watched);
        return widget != nullptr && widget != &allowed_ && !allowed_.isAncestorOf(widget);
      }
      default:
        return false;
    }
  }

  bool isInsideAllowed(const QObject* object) const {
    for (; object != nullptr; object = object->parent()) {
      if (object == &allowed_) return true;
    }
    return false;
  }

 private:
  const QWidget& allowed_;
};
constexpr int kProgressPollMs = 50;

// The file dialogs' list asks its icon provider for every file's kind and icon on the window's
// thread; Qt's own provider finds them through the MIME database, which opens and sniffs each file
// and, the first time, loads the whole database: long enough, in a folder of recordings, for the
// window to stop answering. Files and folders are told apart by their entries alone here.
class PlainFileIcons : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    return QFileIconProvider::icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
  }
  QString type(const QFileInfo& info) const override {
    return info.isDir() ? QCoreApplication::translate("spectrum::QtDialogs", "Папка")
                         : QCoreApplication::translate("spectrum::QtDialogs", "Файл");
  }
};

void showBox(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, QApplication::activeWindow());
  // A file name may contain markup characters; they are shown as they are.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

void QtDialogs::showMessage(const std::string& text) { showBox(QMessageBox::NoIcon, displayText(text)); }

void QtDialogs::showError(const std::string& message) {
  showBox(QMessageBox::Critical, displayText(errorBoxText(message)));
}

std::string QtDialogs::inputBox(const std::string& caption, const std::string& prompt,
                                const std::string& defaultText) {
  bool confirmed = false;
  const QString answer =
      QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(caption),
                            QString::fromStdString(prompt), QLineEdit::Normal, QString::fromStdString(defaultText),
                            &confirmed);
  return confirmed ? answer.toStdString() : defaultText;
}

bool QtDialogs::runTask(const std::string& caption, const std::function<void(TaskProgress&)>& task) {
  SharedProgress progress;
  std::exception_ptr failure;
  std::atomic<bool> finished{false};
  QEventLoop loop;
  std::jthread worker([&] {
    try {
      task(progress);
    } catch (...) {
      failure = std::current_exception();
    }
    finished = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });

  QProgressDialog dialog(QString::fromStdString(caption), QCoreApplication::translate("spectrum::QtDialogs", "Отмена"),
                         0, 1000, QApplication::activeWindow());
  dialog.setWindowTitle(QCoreApplication::applicationName());
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(kProgressDelayMs);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  QObject::connect(&dialog, &QProgressDialog::canceled, [&progress] { progress.requestStop(); });
  const UserInputBlocker blocker(dialog);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { dialog.setValue(progress.permille()); });
  poll.start(kProgressPollMs);
  dialog.setValue(0);
  if (!finished) loop.exec();
  poll.stop();
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return !progress.stopRequested();
}

std::optional<std::string> QtDialogs::chooseFile() {
  PlainFileIcons icons;  // outlives the dialog
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setIconProvider(&icons);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The loader, not the dialog, reports a file that does not exist.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!lastFile_.isEmpty()) {
    dialog.selectFile(lastFile_);
  } else if (!startFolder_.isEmpty() && QFileInfo(startFolder_).isDir()) {
    dialog.setDirectory(startFolder_);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  lastFile_ = dialog.selectedFiles().constFirst();
  return QFile::encodeName(lastFile_).toStdString();
}

std::optional<std::string> QtDialogs::chooseSaveFile(const std::string& caption, const std::string& filter,
                                                     const std::string& suggestedName) {
  PlainFileIcons icons;  // outlives the dialog
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(caption));
  dialog.setIconProvider(&icons);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QString::fromStdString(filter));
  // A name typed without an extension gets the filter's own ("(*.png)" gives ".png").
  const QString filterText = QString::fromStdString(filter);
  const qsizetype star = filterText.indexOf(QStringLiteral("*."));
  const qsizetype close = filterText.indexOf(QLatin1Char(')'), star);
  if (star >= 0 && close > star) dialog.setDefaultSuffix(filterText.mid(star + 2, close - star - 2));
  const QString folder = lastFolder();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
  dialog.selectFile(QString::fromStdString(suggestedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

QString QtDialogs::lastFolder() const {
  return lastFile_.isEmpty() ? startFolder_ : QFileInfo(lastFile_).absolutePath();
}

std::optional<int> QtDialogs::chooseItem(const std::string& caption, const std::string& prompt,
                                         const std::vector<std::string>& items, int defaultIndex) {
  QStringList shown;
  for (const std::string& item : items) shown.append(QString::fromStdString(item));
  bool confirmed = false;
  // Not editable: the answer is always one of the items, found again by its text.
  const QString answer = QInputDialog::getItem(QApplication::activeWindow(), QString::fromStdString(caption),
                                               QString::fromStdString(prompt), shown, defaultIndex, false, &confirmed);
  if (!confirmed) return std::nullopt;
  const qsizetype index = shown.indexOf(answer);
  if (index < 0) return std::nullopt;
  return static_cast<int>(index);
}

}  // namespace spectrum
