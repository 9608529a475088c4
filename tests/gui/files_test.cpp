// The window's ways to a file besides the open dialogs: the file named on the command line,
// «Недавние файлы» and what of them is remembered, the last rate given for a data file, the
// window's place when maximised, and «Выход».
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/main_window.h"
#include "display/recent_files_menu.h"
#include "display/view_settings.h"
#include "display/viewer_command_line.h"
#include "fixture_files.h"
#include "signal/signal_store.h"
#include "support/scripted_dialogs.h"
#include "support/store_samples.h"
#include "view/recent_files.h"
#include "window_test_base.h"

using spectrum::DroppedFileKind;
using spectrum::RecentFile;
using spectrum::TForm1;

namespace {

// The log line of the data loader's rate prompt, up to its default value. The checks append the
// rate offered: "48000" before any rate has been given, or the last rate given.
const std::string kRateAsked = "input: Введите частоту дискретизации | Частота (Гц) | ";

// The first of the dialogs a load showed, named after the loader that shows it.
std::string loaderShown(const std::vector<std::string>& log) {
  // No dialog at all means no loader ran.
  if (log.empty()) return "none";
  const std::string& first = log.front();
  // Only the data loader asks for input, here the rate.
  if (first.starts_with("input: ")) return "data";
  // The wave loader's header report begins with "Маркер1=".
  if (first.starts_with("message: Маркер1=")) return "wave";
  // The sound loader either reports the format or asks which channel to show.
  if (first.starts_with("message: Формат=") || first.starts_with("choose: Выбор канала")) return "sound";
  // Anything else is returned as it is, so a failing comparison shows the dialog that came.
  return first;
}

}  // namespace

// Each test starts with a new window that is already shown, and scripted dialogs that give the
// answers queued before each action and keep a log of every call.
class FilesTest : public WindowTestBase {
  Q_OBJECT

 private:
  // What main() does with the arguments, then the file named opened as main() opens it.
  void start(const QStringList& arguments) {
    // parse() takes the first element as the program name, so "spectrum-viewer" is put first.
    QCommandLineParser parser;
    spectrum::describeCommandLine(parser);
    QVERIFY(parser.parse(QStringList{"spectrum-viewer"} + arguments));
    // A help or version request would be answered without a window, so every argument list used
    // here must not be one.
    QVERIFY(!spectrum::asksForTextOnly(QStringList{"spectrum-viewer"} + arguments));
    const std::optional<std::string> file = spectrum::fileToOpen(parser);
    if (file) form_->openFile(*file);
  }

  // The paths of the recent list in its own order, newest first.
  std::vector<std::string> recentPaths() const {
    std::vector<std::string> paths;
    for (const RecentFile& file : form_->RecentMenu1->files()) paths.push_back(file.path);
    return paths;
  }

  // The menu's action texts as shown, including their accelerator prefixes, such as "&1 ".
  QStringList recentTexts() const {
    QStringList texts;
    for (const QAction* action : form_->RecentMenu1->menu->actions()) texts.append(action->text());
    return texts;
  }

  std::string stdPath(const QString& name) const { return path(name).toStdString(); }

 private slots:
  void initTestCase() { withoutAudioOutput(); }

  // A valid temporary folder is required because every test writes its files there through path().
  void init() {
    makeWindow();
    QVERIFY(dir_->isValid());
    showWindow();
  }

  void cleanup() { dropWindow(); }

  // The rate column is the rate the store must hold afterwards. Only the data row asks for a rate,
  // and it gets the 11025 queued by the test.
  void theFileNamedAtTheStartOpensAsADropOfItWould_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("loader");
    QTest::addColumn<int>("rate");
    QTest::newRow("WAV: its header report, then the picture") << "speech.wav" << "wave" << 8000;
    QTest::newRow("data: asks the rate, 11025 typed") << "probe.DAT" << "data" << 11025;
    QTest::newRow("FLAC: the recording's report") << "take.flac" << "sound" << 8000;
    QTest::newRow("no known extension: read by its content") << "take.bin" << "sound" << 8000;
  }

  void theFileNamedAtTheStartOpensAsADropOfItWould() {
    QFETCH(QString, name);
    QFETCH(QString, loader);
    QFETCH(int, rate);
    // Eight frames of 512 samples, 4096 samples in all.
    const std::vector<std::int16_t> samples = uniformColumnSignal(8, 512);
    // Both "sound" rows are written as stereo FLAC, including take.bin, whose extension names no
    // loader, so the loader must recognise the content.
    if (loader == "sound") {
      writeStereoFlac(path(name), samples, samples, 8000);
    } else if (loader == "data") {
      writeRaw(path(name), samples);
    } else {
      writeWave(path(name), samples, 8000);
    }
    // The answer is queued in every row. Wave and sound rows must still end at 8000 Hz, so the
    // answer must not change their rate.
    dialogs_->inputAnswers.push_back("11025");

    // A relative name is taken from the working folder.
    const QString folder = QDir::currentPath();
    // The name is passed relative to the folder, then the old working folder is restored right
    // after the start so later steps do not depend on it.
    QVERIFY(QDir::setCurrent(dir_->path()));
    start({name});
    QVERIFY(QDir::setCurrent(folder));

    QCOMPARE(loaderShown(dialogs_->log()), loader.toStdString());
    // No rate has been given in this fresh window, so the prompt offers the default of 48000.
    if (loader == "data") QCOMPARE(dialogs_->log().front(), kRateAsked + "48000");
    QCOMPARE(dialogs_->texts("error"), std::vector<std::string>{});
    QCOMPARE(spectrum::testing_support::storedSamples(*store_), samples);
    QCOMPARE(store_->sampleRate, rate);
    // The file name kept is the absolute path, so the relative name was resolved against the
    // working folder.
    QCOMPARE(form_->signalFileName(), stdPath(name));
    // The successful load puts the file in the recent list as its only entry.
    QCOMPARE(recentPaths(), std::vector<std::string>{stdPath(name)});
  }

  void aMissingFileNamedAtTheStartIsToldAndLeavesTheWindowEmpty_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");  // %1: the file's path
    QTest::newRow("WAV") << "missing.wav" << "Cannot open file \"%1\". No such file or directory";
    QTest::newRow("data: no rate asked") << "missing.dat" << "File not found";
    QTest::newRow("other recording") << "missing.ogg" << "Cannot open file \"%1\". No such file or directory";
  }

  void aMissingFileNamedAtTheStartIsToldAndLeavesTheWindowEmpty() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    start({path(name)});
    // Only messages that name the file get the path; "File not found" is used as it is.
    const QString told = message.contains("%1") ? message.arg(path(name)) : message;
    // The log has exactly one entry, the error, so the data loader refuses the missing file before
    // it asks for a rate.
    QCOMPARE(dialogs_->log(), std::vector<std::string>{"error: " + told.toStdString()});
    QCOMPARE(store_->sampleCount, 0);
    QCOMPARE(form_->signalFileName(), std::string());
    QVERIFY(form_->RecentMenu1->files().empty());
    // With the recent list empty, its menu stays disabled.
    QVERIFY(!form_->RecentMenu1->menu->isEnabled());
  }

  void noFileNamedOpensNothing() {
    start({});
    // Without a file name, no dialog of any kind is called.
    QVERIFY(dialogs_->calls.empty());
    QCOMPARE(store_->sampleCount, 0);
  }

  void helpAndVersionAreAnsweredWithoutAWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("textOnly");
    // A help or version flag counts anywhere among the arguments, even after a file name. After
    // "--", "--help" is a file name, not a flag.
    QTest::newRow("--help") << QStringList{"--help"} << true;
    QTest::newRow("-h after a file") << QStringList{"x.wav", "-h"} << true;
    QTest::newRow("--version") << QStringList{"--version"} << true;
    QTest::newRow("a file") << QStringList{"x.wav"} << false;
    QTest::newRow("a file named --help after --") << QStringList{"--", "--help"} << false;
  }

  void helpAndVersionAreAnsweredWithoutAWindow() {
    QFETCH(QStringList, arguments);
    QTEST(spectrum::asksForTextOnly(QStringList{"spectrum-viewer"} + arguments), "textOnly");
  }

  // Opened in order: a.wav, then b.raw as data at 16000 Hz, then "c & d.wav", then a.wav again,
  // then a missing file. The list ends newest first with a.wav once.
  void recentFilesListTheFilesOpenedNewestFirstAndReopenWithTheirLoader() {
    writeWave(path("a.wav"), std::vector<std::int16_t>(600, 5), 8000);
    writeRaw(path("b.raw"), std::vector<std::int16_t>(700, 6));
    writeWave(path("c & d.wav"), std::vector<std::int16_t>(800, 7), 8000);
    QVERIFY(!form_->RecentMenu1->menu->isEnabled());

    openWave(path("a.wav"));
    dialogs_->fileAnswers.push_back(stdPath("b.raw"));
    dialogs_->inputAnswers.push_back("16000");
    // b.raw has no data extension and still reaches the data loader, because it is opened through
    // this command.
    form_->N3->trigger();  // a data file of any name
    openWave(path("c & d.wav"));
    openWave(path("a.wav"));  // again: to the top, once
    // A failed load does not enter the list.
    openWave(path("missing.wav"));

    QCOMPARE(recentPaths(), (std::vector<std::string>{stdPath("a.wav"), stdPath("c & d.wav"), stdPath("b.raw")}));
    // A literal "&" is doubled in a menu text, so "c & d" shows "&&" and is not taken as an
    // accelerator marker.
    QCOMPARE(recentTexts(), (QStringList{"&1 " + path("a.wav"), "&2 " + path("c && d.wav"), "&3 " + path("b.raw")}));
    QVERIFY(form_->RecentMenu1->menu->isEnabled());

    // The data file opens with the data loader again, whatever its name, offering the rate given last.
    dialogs_->calls.clear();
    // The rate prompt is left without an answer. The store then holds b.raw's 700 samples at 16000
    // Hz, the rate the prompt offered.
    dialogs_->inputAnswers.push_back(std::nullopt);
    // b.raw is third in the newest-first list, at index 2.
    form_->RecentMenu1->menu->actions()[2]->trigger();
    QCOMPARE(dialogs_->log().front(), kRateAsked + "16000");
    QCOMPARE(store_->sampleCount, 700);
    QCOMPARE(store_->sampleRate, 16000);
    QCOMPARE(recentPaths().front(), stdPath("b.raw"));
    QCOMPARE(form_->RecentMenu1->files().front().loader, DroppedFileKind::Data);
  }

  // Twelve files are opened and the last ten are kept, take12 down to take3. The tenth accelerator
  // is written "1&0", so index 8 shows "&9".
  void recentFilesKeepTheTenOpenedLast() {
    for (int i = 1; i <= 12; ++i) {
      const QString name = QStringLiteral("take%1.wav").arg(i);
      writeWave(path(name), std::vector<std::int16_t>(64, static_cast<std::int16_t>(i)), 8000);
      openWave(path(name));
    }
    const QStringList texts = recentTexts();
    QCOMPARE(texts.size(), 10);
    QCOMPARE(texts.first(), "&1 " + path("take12.wav"));
    QCOMPARE(texts[8], "&9 " + path("take4.wav"));
    QCOMPARE(texts.last(), "1&0 " + path("take3.wav"));
  }

  void aVanishedRecentFileIsToldAndLeavesTheList() {
    writeWave(path("kept.wav"), std::vector<std::int16_t>(300, 1), 8000);
    writeWave(path("gone.wav"), std::vector<std::int16_t>(400, 2), 8000);
    openWave(path("kept.wav"));
    openWave(path("gone.wav"));
    // gone.wav is removed after it was loaded, so it is the newest entry, index 0, and its samples
    // are the ones shown.
    QVERIFY(QFile::remove(path("gone.wav")));
    dialogs_->calls.clear();

    form_->RecentMenu1->menu->actions()[0]->trigger();

    QCOMPARE(dialogs_->log(), std::vector<std::string>{"error: Файла «" + stdPath("gone.wav") +
                                                       "» больше нет, он убран из списка недавних файлов."});
    QCOMPARE(recentPaths(), std::vector<std::string>{stdPath("kept.wav")});
    QCOMPARE(recentTexts(), QStringList{"&1 " + path("kept.wav")});
    // The 400 samples are those of gone.wav, loaded before its file was removed.
    QCOMPARE(store_->sampleCount, 400);  // the signal shown stays
  }

  // Four opens of the same file. The first has no queued answer and is offered 48000, and so is
  // the second. The second gives 44100, so the third is offered 44100. The third gives "44 kHz",
  // which is not remembered, so the fourth is still offered 44100.
  void theLastRateGivenIsOfferedAndTheDefaultBeforeAny() {
    writeRaw(path("x.dat"), std::vector<std::int16_t>(100, 3));
    form_->openFile(stdPath("x.dat"));
    dialogs_->inputAnswers.push_back("44100");
    form_->openFile(stdPath("x.dat"));
    dialogs_->inputAnswers.push_back("44 kHz");  // no integer: not remembered
    form_->openFile(stdPath("x.dat"));
    form_->openFile(stdPath("x.dat"));
    QCOMPARE(dialogs_->texts("input"), (std::vector<std::string>{
                                           "Введите частоту дискретизации | Частота (Гц) | 48000",
                                           "Введите частоту дискретизации | Частота (Гц) | 48000",
                                           "Введите частоту дискретизации | Частота (Гц) | 44100",
                                           "Введите частоту дискретизации | Частота (Гц) | 44100",
                                       }));
    QCOMPARE(form_->settingsToStore().dataRate, std::optional<std::int32_t>(44100));
  }

  // Through a settings file of the test's own, into the window of the next run.
  void recentFilesTheRateAndAMaximisedPlaceAreRemembered() {
    writeWave(path("a.wav"), std::vector<std::int16_t>(64, 1), 8000);
    writeRaw(path("b.dat"), std::vector<std::int16_t>(64, 2));
    openWave(path("a.wav"));
    dialogs_->inputAnswers.push_back("22050");
    form_->openFile(stdPath("b.dat"));
    form_->resize(700, 500);
    form_->move(40, 60);
    // The normal geometry is taken before maximising, because that is the place the settings must
    // keep.
    const QRect normal(form_->pos(), form_->size());
    form_->showMaximized();
    QTRY_VERIFY(form_->isMaximized());
    // The offscreen platform leaves a maximised window's geometry as it was (any change of it
    // unmaximises), so this shows the state and the place kept, not a size taken back.
    const QString settingsFile = path("settings.ini");
    {
      // This QSettings is closed at the end of the block, which writes it to the file, before a
      // second object reads the file.
      QSettings store(settingsFile, QSettings::IniFormat);
      spectrum::writeStoredSettings(store, form_->settingsToStore());
    }
    QSettings store(settingsFile, QSettings::IniFormat);
    const spectrum::StoredSettings read = spectrum::readStoredSettings(store);
    QVERIFY(read.maximized);
    QCOMPARE(read.geometry, std::optional<QRect>(normal));
    QCOMPARE(read.dataRate, std::optional<std::int32_t>(22050));
    // Newest first: b.dat, opened with the data loader, then a.wav with the wave loader.
    QCOMPARE(read.recentFiles, (std::vector<RecentFile>{{stdPath("b.dat"), DroppedFileKind::Data},
                                                        {stdPath("a.wav"), DroppedFileKind::Wave}}));

    // The next run's window, on the same store once this one is gone.
    form_.reset();
    // The old window is destroyed first. The new one uses the same store and dialogs, as the next
    // run would.
    form_ = std::make_unique<TForm1>(*store_, *dialogs_);
    form_->restoreSettings(read);
    // Restoring sets the maximised state before the window is ever shown.
    QVERIFY(form_->windowState().testFlag(Qt::WindowMaximized));
    showWindow();
    QVERIFY(form_->isMaximized());
    form_->showNormal();
    // Leaving the maximised state brings back the normal size that was kept.
    QTRY_COMPARE(form_->size(), normal.size());
    QCOMPARE(form_->RecentMenu1->files(), read.recentFiles);
    dialogs_->calls.clear();
    form_->RecentMenu1->menu->actions()[0]->trigger();
    // The first recent entry is b.dat, and its rate prompt offers the restored 22050.
    QCOMPARE(dialogs_->log().front(), kRateAsked + "22050");
  }

  void damagedRecentEntriesAreLeftOut() {
    // Entry 2 has an empty path. Entry 3's loader "tape" is not a known name, so b.dat is given a
    // loader by its name. Entry 4 repeats entry 1's path, and entry 1, the newer, is kept with its
    // data loader.
    const spectrum::StoredSettings read = settingsOfFile(
        "version=1\n[recentFiles]\nsize=4\n1\\path=/r/a.wav\n1\\loader=data\n2\\path=\n"
        "3\\path=/r/b.dat\n3\\loader=tape\n4\\path=/r/a.wav\n4\\loader=wave\n"
        "[files]\ndataRate=fast\n");
    // No path, no entry; a loader of no known name by the file's name; a path once, the newest.
    QCOMPARE(read.recentFiles, (std::vector<RecentFile>{{"/r/a.wav", DroppedFileKind::Data},
                                                        {"/r/b.dat", DroppedFileKind::Data}}));
    // "fast" is not an integer, so no data rate is read. No maximised key was given, so the window
    // is not maximised.
    QVERIFY(!read.dataRate);
    QVERIFY(!read.maximized);
  }

  void exitClosesTheWindowFromTheMenuAndWithCtrlQ() {
    QCOMPARE(form_->N9->text(), QString("Выход"));
    QCOMPARE(form_->N9->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // «Выход» must be the last action of the File menu.
    QCOMPARE(form_->N1->actions().last(), form_->N9);
    form_->N9->trigger();
    QVERIFY(!form_->isVisible());

    // The window is shown again so that the shortcut reaches it.
    showWindow();
    QTest::keyClick(form_.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!form_->isVisible());
  }
};

QTEST_MAIN(FilesTest)
#include "files_test.moc"
