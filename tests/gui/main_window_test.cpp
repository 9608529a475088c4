/*
 * Drives the spectrum viewer's main window through Qt Test. Each test gets a fresh window in init,
 * shows it, and feeds it WAV, raw or FLAC files written into a temporary directory. It then checks
 * the menus, combo boxes, scroll bar, status panels and picture against the shared signal store.
 * Dialogs never open on screen: the scripted dialogs record each call as a kind and a text, and
 * hand back queued file, input and item answers. This lets a test assert which dialogs ran and in
 * what order. Analysis is built at the first paint, and settle waits for the workers before a test
 * compares the view image.
 */
#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/recent_files_menu.h"
#include "display/status_bar.h"
#include "fixture_files.h"
#include "window_test_base.h"
#include "signal/raw_data_loader.h"
#include "signal/signal_store.h"
#include "support/scripted_dialogs.h"
#include "support/store_samples.h"

using spectrum::TForm1;
using spectrum::testing_support::ScriptedDialogs;
using spectrum::testing_support::storedSamples;

namespace {

using Calls = std::vector<ScriptedDialogs::Call>;

// Sends the Latin-1 code of c as one key click; a character outside Latin-1 becomes 0.
void typeCharacter(QWidget* widget, QChar c) {
  QTest::keyClick(widget, c.toLatin1());
}

}  // namespace

class MainWindowTest : public WindowTestBase {
  Q_OBJECT

 private:

  // The menu item N<number>.
  QAction* menuCommand(int number) const {
    // Any number other than 2 or 3 falls through to N4, so the data rows must use only 2, 3 and 4.
    switch (number) {
      case 2:
        return form_->N2;
      case 3:
        return form_->N3;
      default:
        return form_->N4;
    }
  }

  void showForm() {
    showWindow();
    // Runs the queued events after showing, so the first paint, which builds the analysis, has
    // happened before the caller checks anything.
    QCoreApplication::processEvents();
  }

  // Opens a WAV file through the menu, the header report answered.
  void openReportedWave(const QString& fileName) {
    openWave(fileName);
    // Exactly two calls are expected, the open dialog and then the header report as a message;
    // clearing them lets later dialog checks start from an empty record.
    QCOMPARE(dialogs_->calls.size(), std::size_t{2});
    QCOMPARE(dialogs_->calls.back().kind, std::string("message"));
    dialogs_->calls.clear();
    // The view must be complete before callers snapshot the view image or the tile counter.
    settle();
  }

  // Waits until the workers have computed every column on screen and the view shows them.
  void settle() { waitForView(); }

  void drop(const QStringList& fileNames) {
    QList<QUrl> urls;
    // Each name becomes a local-file URL, in the given order, because the window is expected to
    // load only the first one.
    for (const QString& name : fileNames) urls.append(QUrl::fromLocalFile(name));
    QMimeData data;
    data.setUrls(urls);
    // A drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_.get(), &enter);
    // Without an accepted entry the drop below would not be handled by the window.
    QVERIFY(enter.isAccepted());
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_.get(), &event);
    QCoreApplication::processEvents();  // the load runs once the drop is over
  }

 private slots:
  // Runs once before all test functions, so every test here sees no audio output; the Space test
  // relies on this for its message.
  void initTestCase() { withoutAudioOutput(); }

  // Runs before each test function and each data row, so rows share no window state.
  void init() {
    makeWindow();
    QVERIFY(dir_->isValid());
  }

  // The window is destroyed before the check, so the window's teardown is what must leave the
  // store's view image empty; only then does the base drop the rest.
  void cleanup() {
    form_.reset();
    QVERIFY(store_->viewImage.empty());
    dropWindow();
  }

  // First checks the designed state before showing: nine File actions (three open commands, the
  // recent submenu, a separator, save and export, a separator, exit), FFT size 512 at item 3, and
  // empty 50-pixel panels. It then checks that showing performs the first analysis.
  void startsWithTheDesignedControlsAndBuildsAtTheFirstPaint() {
    QCOMPARE(form_->windowTitle(), QString("Просмотр спектра"));
    QCOMPARE(form_->N1->title(), QString("Файл"));
    const QList<QAction*> fileActions = form_->N1->actions();
    QCOMPARE(fileActions.size(), 9);
    QCOMPARE(fileActions.mid(0, 3), (QList<QAction*>{form_->N2, form_->N3, form_->N4}));
    QCOMPARE(fileActions[3]->menu(), form_->RecentMenu1->menu);
    QCOMPARE(fileActions[3]->text(), QString("Недавние файлы"));
    QVERIFY(fileActions[4]->isSeparator());
    QCOMPARE(fileActions.mid(5, 2), (QList<QAction*>{form_->N7, form_->N8}));
    QVERIFY(fileActions[7]->isSeparator());
    QCOMPARE(fileActions[8], form_->N9);
    QCOMPARE(form_->N9->text(), QString("Выход"));
    QCOMPARE(form_->N7->text(), QString("Сохранить изображение…"));
    QCOMPARE(form_->N8->text(), QString("Экспорт данных…"));
    QCOMPARE(form_->N2->text(), QString("Открыть аудио файл"));
    QCOMPARE(form_->N3->text(), QString("Открыть файл данных"));
    QCOMPARE(form_->N4->text(), QString("Открыть другой аудио файл…"));
    QCOMPARE(form_->Label1->text(), QString("Размер FFT"));
    QCOMPARE(form_->Label2->text(), QString("Сдвиг"));
    QCOMPARE(form_->ComboBox1->currentText(), QString("512"));
    QCOMPARE(form_->ComboBox1->itemIndex(), 3);
    QCOMPARE(form_->ComboBox2->currentText(), QString("Размер"));
    QCOMPARE(form_->ComboBox2->itemIndex(), 0);
    for (int panel = 0; panel < 2; ++panel) {
      QCOMPARE(form_->StatusBar1->panelWidth(panel), 50);
      QCOMPARE(form_->StatusBar1->panelText(panel), QString());
    }
    QCOMPARE(form_->ScrollBar1->minimum(), 0);
    QCOMPARE(form_->ScrollBar1->maximum(), 100);
    QCOMPARE(form_->ScrollBar1->value(), 0);
    QCOMPARE(store_->fftSize, 0);  // nothing is analysed before the first paint

    showForm();

    QCOMPARE(form_->PaintBox2->size(), QSize(640, 400));
    QCOMPARE(form_->Panel3->height(), 41);
    QCOMPARE(store_->fftSize, 512);
    QCOMPARE(store_->shiftDivisor, 1);
    QCOMPARE(store_->columnCount, 0);
    QCOMPARE(form_->analysis().width(), 1);
    // The analysis is one column wide even with no columns, and its height is half the FFT size:
    // 512 / 2 = 256.
    QCOMPARE(form_->analysis().height(), 256);
    QCOMPARE(store_->viewImage.width(), 640);
    QCOMPARE(store_->viewImage.height(), 400);
    // With no columns the designed range 0..100 shrinks to 0..0; the scroll test shows the maximum
    // is columns minus the 640-pixel view width.
    QCOMPARE(form_->ScrollBar1->maximum(), 0);
    QVERIFY(dialogs_->calls.empty());
  }

  void typingIntoTheFftSizeBox_data() {
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<int>("fftSize");
    QTest::addColumn<QStringList>("errors");

    // Typing 1 over the selected 512 ends on the item 128 at index 1, and the analysis is rebuilt
    // with that size.
    QTest::newRow("1 selects 128 and rebuilds") << QChar('1') << "128" << 1 << 128 << QStringList();
    // Typing 9 matches no item, so the index is -1; exactly one error is expected, and the 512
    // analysis stays.
    QTest::newRow("9 selects nothing: one error box, analysis kept")
        << QChar('9') << "9" << -1 << 512 << QStringList{"'' is not a valid integer value"};
  }

  void typingIntoTheFftSizeBox() {
    QFETCH(QChar, typed);
    QFETCH(QStringList, errors);
    showForm();
    // Eight columns of 512 samples at 8000 Hz, enough to have a view to keep or rebuild.
    writeWave(path("signal.wav"), uniformColumnSignal(8, 512), 8000);
    openReportedWave(path("signal.wav"));
    // Snapshot taken after settle, so a failed change can be compared pixel for pixel.
    const spectrum::GreyImage before = store_->viewImage;

    // Selecting all makes the typed character replace 512 instead of being appended to it.
    form_->ComboBox1->lineEdit()->selectAll();
    typeCharacter(form_->ComboBox1, typed);
    // Repaints after a failure must not bring more boxes.
    for (int paint = 0; paint < 3; ++paint) {
      form_->PaintBox2->repaint();
      QCoreApplication::processEvents();
    }

    QTEST(form_->ComboBox1->currentText(), "text");
    QTEST(form_->ComboBox1->itemIndex(), "itemIndex");
    QTEST(store_->fftSize, "fftSize");
    // Whether rebuilt or kept, the analysis height must match the FFT size the store holds.
    QCOMPARE(form_->analysis().height(), store_->fftSize / 2);
    if (!errors.isEmpty()) QVERIFY(store_->viewImage == before);
    QStringList shown;
    // Errors are collected in order, so three repaints producing three boxes would fail the
    // comparison.
    for (const std::string& error : dialogs_->texts("error")) shown.append(QString::fromStdString(error));
    QCOMPARE(shown, errors);
  }

  // With no signal loaded, a bad FFT size only fails when the paint tries to build. The error must
  // then appear once, after the paint has returned, and not again on later paints.
  void aFailingPaintIsReportedOnceOutsideThePaint() {
    showForm();
    form_->ComboBox1->lineEdit()->selectAll();
    typeCharacter(form_->ComboBox1, '9');  // no signal: nothing happens at once
    QVERIFY(dialogs_->calls.empty());

    form_->PaintBox2->repaint();
    QVERIFY(dialogs_->calls.empty());  // not from inside the paint
    // The deferred report is delivered here by the event loop.
    QCoreApplication::processEvents();
    // A second paint and event pass give the report a chance to repeat.
    form_->PaintBox2->repaint();
    QCoreApplication::processEvents();

    QCOMPARE(dialogs_->texts("error"), std::vector<std::string>{"'' is not a valid integer value"});
  }

  void aScrollStepMovesOneColumn_data() {
    QTest::addColumn<int>("action");
    // Both the arrow step and the page step are expected to move exactly one column.
    QTest::newRow("arrow") << int(QAbstractSlider::SliderSingleStepAdd);
    QTest::newRow("track") << int(QAbstractSlider::SliderPageStepAdd);
  }

  void aScrollStepMovesOneColumn() {
    QFETCH(int, action);
    showForm();
    const int columns = 1000;
    writeWave(path("long.wav"), uniformColumnSignal(columns, 512), 8000);
    openReportedWave(path("long.wav"));
    // For 1000 columns and a 640-pixel view: 1000 - 640 = 360.
    QCOMPARE(form_->ScrollBar1->maximum(), columns - 640);
    // Counted before scrolling to show that a scroll only moves over columns already computed.
    const std::uint64_t computed = form_->analysis().tilesComputed();

    form_->ScrollBar1->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));

    QCOMPARE(form_->ScrollBar1->value(), 1);
    QVERIFY(form_->viewComplete());
    QCOMPARE(form_->analysis().tilesComputed(), computed);  // scrolling recomputes nothing
    const QImage screen = form_->PaintBox2->grab().toImage();
    for (int x : {0, 1, 639}) {
      for (int y : {0, 199, 399}) {
        // After a one-column scroll, screen x shows column 1 + x, so x = 639 shows column 640.
        // Both the stored view image and the grabbed widget are checked.
        QCOMPARE(int(store_->viewImage.pixel(x, y)), uniformColumnLevel(1 + x));
        QCOMPARE(qGray(screen.pixel(x, y)), uniformColumnLevel(1 + x));
      }
    }
  }

  void aMouseMoveWritesBothPanels_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("frequency");
    QTest::newRow("no signal") << false << "Время: " << "Частота: ";
    // The expected values fit 125 columns × 512 samples ÷ 8000 Hz = 8 s, and the top row at half
    // the rate, 4000 Hz.
    QTest::newRow("8000 Hz, column 125, top row") << true << "Время: 8 c" << "Частота: 4000 Гц";
  }

  void aMouseMoveWritesBothPanels() {
    QFETCH(bool, loaded);
    showForm();
    if (loaded) {
      writeWave(path("signal.wav"), uniformColumnSignal(8, 512), 8000);
      openReportedWave(path("signal.wav"));
    }

    // Sent directly: QTest::mouseMove goes through the cursor, which may already stand there.
    const QPointF position(125, 0);
    QMouseEvent move(QEvent::MouseMove, position, form_->PaintBox2->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Delivered straight to the paint box, so the readout updates even when the cursor is already
    // at that point.
    QCoreApplication::sendEvent(form_->PaintBox2, &move);

    QTEST(form_->StatusBar1->panelText(0), "time");
    QTEST(form_->StatusBar1->panelText(1), "frequency");
    // Both panels are expected to widen from 50 to 100 after a move, with or without a signal.
    QCOMPARE(form_->StatusBar1->panelWidth(0), 100);
    QCOMPARE(form_->StatusBar1->panelWidth(1), 100);
  }

  void aDropLoadsTheFirstFileByItsExtension_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("loader");  // which loader ran, told by its first dialog, or none

    // Extensions match regardless of case: wav goes to the wave loader, dat to the raw data
    // loader, and other sound formats to the sound-file loader. Raw, txt, wav2, a missing
    // extension and a dot only in a folder name load nothing.
    QTest::newRow("X.WAV") << QStringList{"X.WAV"} << "wave";
    QTest::newRow("x.Dat") << QStringList{"x.Dat"} << "data";
    QTest::newRow("x.FLAC") << QStringList{"x.FLAC"} << "sound";
    QTest::newRow("x.ogg") << QStringList{"x.ogg"} << "sound";
    QTest::newRow("x.Aiff") << QStringList{"x.Aiff"} << "sound";
    QTest::newRow("x.mp3") << QStringList{"x.mp3"} << "sound";
    QTest::newRow("x.raw") << QStringList{"x.raw"} << "";
    QTest::newRow("x.txt") << QStringList{"x.txt"} << "";
    QTest::newRow("x.wav2") << QStringList{"x.wav2"} << "";
    QTest::newRow("no extension") << QStringList{"wav"} << "";
    QTest::newRow("a dot only in a folder name") << QStringList{"folder.wav/x"} << "";
    QTest::newRow("three files: the first only") << QStringList{"a.dat", "b.wav", "c.wav"} << "data";
    QTest::newRow("three files: a sound file first") << QStringList{"a.caf", "b.wav", "c.dat"} << "sound";
    // Longer than 253 characters: a dropped name is taken whole, however long.
    QTest::newRow("a path past 253 characters")
        << QStringList{QString(120, 'd') + "/" + QString(120, 'e') + "/long.wav"} << "wave";
  }

  void aDropLoadsTheFirstFileByItsExtension() {
    QFETCH(QStringList, names);
    QFETCH(QString, loader);
    showForm();
    QStringList paths;
    // Each file gets one sample more than the one before (16, 17, 18), so a sample count of 16
    // proves the first file was loaded.
    std::size_t length = 16;
    for (const QString& name : names) {
      const QString file = path(name);
      // Creates the folders for rows with a directory part, such as folder.wav/x and the long
      // path.
      QVERIFY(QDir().mkpath(QFileInfo(file).path()));
      // Every file is a valid WAV file of its own length, so the sample count tells which loaded;
      // the sound-file loader knows the format by the content, whatever the name.
      writeWave(file, std::vector<std::int16_t>(length++, 100), 8000);
      paths.append(file);
    }
    // Only the raw data loader asks for a rate; other rows leave this answer unused.
    dialogs_->inputAnswers.push_back("8000");
    // Kept to show that a rejected drop rebuilds nothing.
    const std::int32_t fftSize = store_->fftSize;

    drop(paths);

    if (loader.isEmpty()) {
      // A rejected name opens no dialog and leaves the store empty.
      QVERIFY(dialogs_->calls.empty());
      QCOMPARE(store_->sampleCount, 0);
      QCOMPARE(store_->fftSize, fftSize);
    } else {
      // Exactly one dialog: an input means the raw loader, and a message starting with Маркер1= or
      // Формат= means the wave or sound loader.
      QCOMPARE(dialogs_->calls.size(), std::size_t{1});
      const ScriptedDialogs::Call& first = dialogs_->calls.front();
      const QString shown = first.kind == "input"                  ? "data"
                            : first.text.starts_with("Маркер1=")   ? "wave"
                            : first.text.starts_with("Формат=")    ? "sound"
                                                                   : QString::fromStdString(first.kind);
      QCOMPARE(shown, loader);
      // The raw loader reads the header too: 22 values more.
      QCOMPARE(store_->sampleCount, loader == "data" ? 16 + 22 : 16);
    }
  }

  void theOtherAudioFileCommandAsksForTheChannelAndLoadsIt_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<std::int16_t>("sample");
    QTest::newRow("Канал 1") << 0 << std::int16_t{1000};
    QTest::newRow("Канал 2") << 1 << std::int16_t{-3000};
    // Item 2 averages the channels: (1000 + -3000) / 2 = -1000.
    QTest::newRow("Среднее всех каналов") << 2 << std::int16_t{-1000};
  }

  void theOtherAudioFileCommandAsksForTheChannelAndLoadsIt() {
    QFETCH(int, item);
    QFETCH(std::int16_t, sample);
    showForm();
    // 2048 samples per channel at 11025 Hz; the two channels differ so each choice gives a
    // different stored value.
    writeStereoFlac(path("stereo.flac"), std::vector<std::int16_t>(2048, 1000), std::vector<std::int16_t>(2048, -3000),
                    11025);
    // Answers are consumed in order: the file for the open dialog, then the item for the channel
    // question.
    dialogs_->fileAnswers.push_back(path("stereo.flac").toStdString());
    dialogs_->itemAnswers.push_back(item);

    form_->N4->trigger();

    // The order must be open dialog, channel question, header report.
    QCOMPARE(dialogs_->calls.size(), std::size_t{3});
    QCOMPARE(dialogs_->calls[0].kind, std::string("chooseFile"));
    QCOMPARE(dialogs_->calls[1].kind, std::string("choose"));
    QVERIFY(dialogs_->calls[1].text.starts_with("Выбор канала | "));
    QCOMPARE(dialogs_->calls[2].kind, std::string("message"));
    QVERIFY(dialogs_->calls[2].text.starts_with("Формат=FLAC"));
    QCOMPARE(storedSamples(*store_), std::vector<std::int16_t>(2048, sample));
    QCOMPARE(store_->sampleRate, 11025);
    QCOMPARE(store_->fftSize, 512);
    // 2048 samples / 512 per column = 4 columns at shift divisor 1.
    QCOMPARE(store_->columnCount, 4);
  }

  void aCancelledOpenDialogChangesNothing_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("Открыть аудио файл") << 2;
    QTest::newRow("Открыть файл данных") << 3;
    QTest::newRow("Открыть другой аудио файл…") << 4;
  }

  void aCancelledOpenDialogChangesNothing() {
    QFETCH(int, command);
    showForm();
    writeWave(path("signal.wav"), uniformColumnSignal(8, 512), 8000);
    openReportedWave(path("signal.wav"));
    const std::vector<std::int16_t> samples = storedSamples(*store_);
    // An unchanged generation shows that no new signal was installed.
    const std::uint64_t generation = store_->signalGeneration;
    const spectrum::GreyImage view = store_->viewImage;

    // No file answer is queued, so the open dialog is the only call and each command must stop
    // there.
    menuCommand(command)->trigger();

    QCOMPARE(dialogs_->calls, (Calls{{"chooseFile", ""}}));
    QCOMPARE(storedSamples(*store_), samples);
    QCOMPARE(store_->sampleRate, 8000);
    QCOMPARE(store_->signalGeneration, generation);
    QVERIFY(store_->viewImage == view);
  }

  void aFailedLoadKeepsTheViewAndTheReadout_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QStringList>("kinds");  // the dialogs after the open dialog

    // A stereo WAV gets only a message, whereas a missing WAV gets an error.
    QTest::newRow("stereo WAV: rejected") << 2 << "stereo.wav" << "" << QStringList{"message"};
    QTest::newRow("missing WAV") << 2 << "missing.wav" << "" << QStringList{"error"};
    // The rate answer is not an integer, so the input dialog is followed by an error.
    QTest::newRow("raw data, rate no integer") << 3 << "data.dat" << "8 kHz" << QStringList{"input", "error"};
    QTest::newRow("sound file, no sound in it") << 4 << "data.dat" << "" << QStringList{"error"};
    QTest::newRow("missing sound file") << 4 << "missing.flac" << "" << QStringList{"error"};
    // The empty item answer below cancels the channel question, and that cancel produces no
    // further dialog.
    QTest::newRow("stereo FLAC, channel question cancelled") << 4 << "stereo.flac" << "" << QStringList{"choose"};
  }

  void aFailedLoadKeepsTheViewAndTheReadout() {
    QFETCH(int, command);
    QFETCH(QString, file);
    QFETCH(QString, rate);
    QFETCH(QStringList, kinds);
    showForm();
    writeWave(path("long.wav"), uniformColumnSignal(1000, 512), 8000);
    openReportedWave(path("long.wav"));
    writeWave(path("stereo.wav"), std::vector<std::int16_t>(64, 7), 8000);
    QFile stereo(path("stereo.wav"));
    // Offset 22 is the channel-count field of a WAV header, so writing 2 there turns the mono file
    // into a claimed stereo one.
    QVERIFY(stereo.open(QIODevice::ReadWrite) && stereo.seek(22) && stereo.putChar(2));
    stereo.close();
    writeRaw(path("data.dat"), std::vector<std::int16_t>(64, 7));
    writeStereoFlac(path("stereo.flac"), std::vector<std::int16_t>(64, 7), std::vector<std::int16_t>(64, 8), 8000);

    // Scroll position and readout are set before the failing load so both can be compared
    // afterwards.
    form_->ScrollBar1->setValue(100);
    const QPointF position(40, 100);
    QMouseEvent move(QEvent::MouseMove, position, form_->PaintBox2->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_->PaintBox2, &move);
    const QString time = form_->StatusBar1->panelText(0);
    const QString frequency = form_->StatusBar1->panelText(1);
    const std::vector<std::int16_t> samples = storedSamples(*store_);
    // Waits for the scrolled view before the snapshot.
    settle();
    const spectrum::GreyImage view = store_->viewImage;

    // One answer of each kind is queued; each row consumes only those its loader asks for.
    dialogs_->fileAnswers.push_back(path(file).toStdString());
    dialogs_->inputAnswers.push_back(rate.toStdString());
    dialogs_->itemAnswers.push_back(std::nullopt);
    menuCommand(command)->trigger();
    // A repaint after the failure must still leave the view as it was.
    form_->PaintBox2->repaint();

    QStringList shown;
    for (const auto& call : dialogs_->calls) shown.append(QString::fromStdString(call.kind));
    QCOMPARE(shown, QStringList{"chooseFile"} + kinds);
    QCOMPARE(form_->ScrollBar1->value(), 100);
    QCOMPARE(form_->StatusBar1->panelText(0), time);
    QCOMPARE(form_->StatusBar1->panelText(1), frequency);
    QCOMPARE(storedSamples(*store_), samples);
    QCOMPARE(store_->sampleRate, 8000);
    QVERIFY(store_->viewImage == view);
  }

  void spaceWithoutAnAudioOutputSaysSoOnceAndChangesNothing() {
    showForm();
    // Without a signal, Space must do nothing at all, not even report the missing output.
    QTest::keyClick(form_->ScrollBar1, Qt::Key_Space);  // nothing loaded: nothing to play, nothing said
    QVERIFY(dialogs_->calls.empty());
    writeWave(path("long.wav"), uniformColumnSignal(1000, 512), 8000);
    openReportedWave(path("long.wav"));
    form_->ScrollBar1->setValue(100);
    const std::vector<std::int16_t> samples = storedSamples(*store_);
    const spectrum::GreyImage view = store_->viewImage;

    // The key reaches the window from the control that has the focus.
    for (int press = 0; press < 3; ++press) QTest::keyClick(form_->ScrollBar1, Qt::Key_Space);
    QCoreApplication::processEvents();

    // Three presses produce a single report.
    QCOMPARE(dialogs_->calls, (Calls{{"message", "Нет устройства вывода звука!"}}));
    QVERIFY(!form_->PaintBox2->playLine());
    QCOMPARE(form_->ScrollBar1->value(), 100);
    QCOMPARE(storedSamples(*store_), samples);
    QVERIFY(store_->viewImage == view);
    // Everything else still works: the next load goes through.
    dialogs_->calls.clear();
    // openReportedWave checks again for exactly two dialogs, so this load must still report
    // normally.
    openReportedWave(path("long.wav"));
  }

  void thePlaybackLineStandsOverThePictureWithoutChangingIt() {
    showForm();
    writeWave(path("long.wav"), uniformColumnSignal(1000, 512), 8000);
    openReportedWave(path("long.wav"));
    // After scrolling by 3, screen x shows column 3 + x.
    form_->ScrollBar1->setValue(3);

    form_->PaintBox2->setPlayLine(10);
    const QImage withLine = form_->PaintBox2->grab().toImage();
    form_->PaintBox2->setPlayLine(std::nullopt);
    const QImage without = form_->PaintBox2->grab().toImage();

    for (int y : {0, 200, 399}) {
      // The line is drawn in pure red at its column over the full height, while its neighbours
      // keep their grey levels.
      QCOMPARE(withLine.pixel(10, y), qRgb(255, 0, 0));
      QCOMPARE(qGray(without.pixel(10, y)), uniformColumnLevel(13));
      for (int x : {9, 11}) QCOMPARE(qGray(withLine.pixel(x, y)), uniformColumnLevel(3 + x));
    }
    // The stored view image keeps column 13 at x = 10, so the line exists only on screen.
    QCOMPARE(int(store_->viewImage.pixel(10, 0)), uniformColumnLevel(13));
  }

  void aComboChangeBeforeAnyLoadWaitsForThePaint_data() {
    QTest::addColumn<bool>("shiftBox");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("Размер FFT: 1 selects 128") << false << 512 << 128;
    QTest::newRow("Сдвиг: down arrow selects Размер/2") << true << 1 << 2;
  }

  void aComboChangeBeforeAnyLoadWaitsForThePaint() {
    QFETCH(bool, shiftBox);
    QFETCH(int, before);
    QFETCH(int, after);
    showForm();
    // A reference, so each comparison reads the store's current value rather than a copy.
    const std::int32_t& built = shiftBox ? store_->shiftDivisor : store_->fftSize;

    if (shiftBox) {
      // Down moves from item 0 to item 1, which changes the divisor from 1 to 2.
      QTest::keyClick(form_->ComboBox2, Qt::Key_Down);
    } else {
      form_->ComboBox1->lineEdit()->selectAll();
      QTest::keyClick(form_->ComboBox1, '1');
    }
    // Before any load the change is only recorded; the store keeps the old value.
    QCOMPARE(built, before);

    form_->PaintBox2->repaint();
    // The repaint applies the change, without opening any dialog.
    QCOMPARE(built, after);
    QVERIFY(dialogs_->calls.empty());
  }
};

// Creates the application and runs every private slot, with data rows, between init and cleanup.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
