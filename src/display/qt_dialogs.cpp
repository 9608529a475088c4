#include "display/qt_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "common/error_box_text.h"

namespace spectrum {

namespace {

// Messages keep single "\r" line ends; only the box shows them as line breaks.
QString displayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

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

std::optional<std::string> QtDialogs::chooseFile() {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The loader, not the dialog, reports a file that does not exist.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!lastFile_.isEmpty()) dialog.selectFile(lastFile_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  lastFile_ = dialog.selectedFiles().constFirst();
  return QFile::encodeName(lastFile_).toStdString();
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
