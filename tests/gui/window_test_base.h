#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>
#include <memory>

#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "signal/signal_store.h"
#include "support/scripted_dialogs.h"

// What every window test starts from: a temporary folder, a fresh store, a scripted user and the
// window on them, made before each test function and dropped after it.
class WindowTestBase : public QObject {
 protected:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<spectrum::SignalStore> store_;
  std::unique_ptr<spectrum::testing_support::ScriptedDialogs> dialogs_;
  std::unique_ptr<spectrum::TForm1> form_;

  QString path(const QString& name) const { return dir_->filePath(name); }

  // The window must work on a machine without an audio output, whatever this one has: the audio
  // layer is pointed at a sound server that does not exist.
  static void withoutAudioOutput() { qputenv("PULSE_SERVER", "unix:/nonexistent/spectrum-viewer-test"); }

  void makeWindow() {
    dir_ = std::make_unique<QTemporaryDir>();
    store_ = std::make_unique<spectrum::SignalStore>();
    dialogs_ = std::make_unique<spectrum::testing_support::ScriptedDialogs>();
    form_ = std::make_unique<spectrum::TForm1>(*store_, *dialogs_);
  }

  void showWindow() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  // Opens a file through «Файл → Открыть аудио файл», as the user picks it in the dialog.
  void openWave(const QString& file) {
    dialogs_->fileAnswers.push_back(file.toStdString());
    form_->N2->trigger();
  }

  // Chooses an item of one of the window's boxes as the user does: the box raises changed().
  static void pick(spectrum::ItemComboBox* box, int index) {
    box->setItemIndex(index);
    emit box->changed();
  }

  // Waits until every column the view shows is computed.
  void waitForView() { QTRY_VERIFY(form_->viewComplete()); }

  // The window goes first: it lets go of the store's view image.
  void dropWindow() {
    form_.reset();
    dialogs_.reset();
    store_.reset();
    dir_.reset();
  }
};
