#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/view_settings.h"
#include "fixture_files.h"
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

  // Shows the samples, as a WAV file at rate Hz opened through the menu, in a picture 512 view rows
  // high (two per row at 512 points, so that every row's level is its cell's own), once every
  // column shown is computed.
  void openInTallPicture(const std::vector<std::int16_t>& samples, int rate) {
    showWindow();
    form_->resize(form_->width(), form_->height() + 512 - form_->PaintBox2->height());
    QTRY_COMPARE(form_->PaintBox2->viewHeight(), 512);
    const QString file = path("tone.wav");
    writeWave(file, samples, rate);
    openWave(file);
    waitForView();
  }

  // The settings a settings file of this content gives.
  spectrum::StoredSettings settingsOfFile(const QByteArray& content) const {
    QFile file(path("settings.ini"));
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(content);
    file.close();
    QSettings store(path("settings.ini"), QSettings::IniFormat);
    return spectrum::readStoredSettings(store);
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
