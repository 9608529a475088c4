// Start-up: one store, one window, the event loop until the window closes.
#include <QApplication>
#include <QSettings>
#include <memory>

#include "common/memory_reuse.h"
#include "display/language.h"
#include "display/main_window.h"
#include "display/qt_dialogs.h"
#include "display/view_settings.h"
#include "signal/signal_store.h"

int main(int argc, char* argv[]) {
  spectrum::keepFreedMemoryForReuse();
  // No application name is set: Qt's default, the program file's name, captions the boxes.
  QApplication application(argc, argv);
  // ~/.config/spectrum-viewer/spectrum-viewer.ini; the application's name stays unset (see above).
  QSettings settingsStore(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("spectrum-viewer"),
                          QStringLiteral("spectrum-viewer"));
  const spectrum::StoredSettings stored = spectrum::readStoredSettings(settingsStore);
  // The language chosen last, whatever the system's: Russian unless English was chosen.
  const spectrum::ApplicationLanguage language(stored.language);
  spectrum::SignalStore store;
  spectrum::QtDialogs dialogs;
  std::unique_ptr<spectrum::TForm1> Form1 = std::make_unique<spectrum::TForm1>(store, dialogs);
  dialogs.setStartFolder(stored.lastFolder);
  Form1->restoreSettings(stored);
  Form1->show();
  const int result = application.exec();
  spectrum::StoredSettings toStore = Form1->settingsToStore();
  toStore.lastFolder = dialogs.lastFolder();
  spectrum::writeStoredSettings(settingsStore, toStore);
  // The window goes first (it frees the images), then the dialogs and the store.
  Form1.reset();
  return result;
}
