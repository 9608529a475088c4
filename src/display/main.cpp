// Start-up: the command line, one store, one window, the event loop until the window closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <memory>

#include "common/memory_reuse.h"
#include "display/language.h"
#include "display/main_window.h"
#include "display/qt_dialogs.h"
#include "display/view_settings.h"
#include "display/viewer_command_line.h"
#include "signal/signal_store.h"

namespace {

QStringList argumentsOf(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  spectrum::keepFreedMemoryForReuse();
  QCoreApplication::setApplicationVersion(QStringLiteral(SPECTRUM_VERSION));
  // The help and the version need no display: a plain application prints them and exits.
  if (spectrum::asksForTextOnly(argumentsOf(argc, argv))) {
    QCoreApplication textOnly(argc, argv);
    QCommandLineParser parser;
    spectrum::describeCommandLine(parser);
    parser.process(textOnly);
    return 0;
  }
  // No application name is set: Qt's default, the program file's name, captions the boxes.
  QApplication application(argc, argv);
  QCommandLineParser parser;
  spectrum::describeCommandLine(parser);
  parser.process(application);  // before the translators: the usage errors stay English
  const std::optional<std::string> startFile = spectrum::fileToOpen(parser);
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
  // The file named opens once the window is on the screen, its questions and messages over it.
  if (startFile) {
    QMetaObject::invokeMethod(Form1.get(), [&Form1, &startFile] { Form1->openFile(*startFile); }, Qt::QueuedConnection);
  }
  const int result = application.exec();
  spectrum::StoredSettings toStore = Form1->settingsToStore();
  toStore.lastFolder = dialogs.lastFolder();
  spectrum::writeStoredSettings(settingsStore, toStore);
  // The window goes first (it frees the images), then the dialogs and the store.
  Form1.reset();
  return result;
}
