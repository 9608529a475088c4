/*
 * Tests the window's data export (the N8 action) end to end: a 1000-column recording is written
 * and opened, scripted dialog answers are queued, the action is triggered, and the written CSV,
 * the folder's files, the error texts and the signal store are checked afterwards. The expected
 * table comes from calling writeMagnitudeCsv directly on the store's signal, so the window's file
 * must match the core's output byte for byte. Cancels, refusals and write failures must leave no
 * file behind. A failed write must also leave the store, scroll position and view image unchanged.
 * A full disk is imitated by lowering the process's file-size limit around the trigger.
 */
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "analysis/spectrogram_builder.h"
#include "common/number_format.h"
#include "common/output_file.h"
#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "export/magnitude_csv.h"
#include "fixture_files.h"
#include "support/store_differences.h"
#include "view/export_extent.h"
#include "view/zoom_level.h"
#include "window_test_base.h"

namespace {

constexpr int kColumns = 1000;  // the recording's frames at 512 / Размер, 8000 Hz: 64 ms each

// Progress sink that ignores reports and never asks to stop, so the direct writeMagnitudeCsv call
// in expectedTable always runs to its end.
struct NeverStop : spectrum::TaskProgress {
  void report(std::int64_t, std::int64_t) override {}
  bool stopRequested() const override { return false; }
};

// Gives an empty array when the file cannot be opened, so a table that was never written compares
// unequal to any non-empty expected table.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file limit that makes writes past a few bytes fail with EFBIG, as a full disk fails them with
// ENOSPC, for as long as it lives. The signal the kernel would send instead is ignored meanwhile.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise it
  // back. With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
  // process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit and handler; the optional in the failure test ends this object right
  // after the trigger, so the checks that follow are not limited.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace

class ExportDataTest : public WindowTestBase {
  Q_OBJECT

 private:
  void settle() { waitForView(); }

  // A rate of 0 is used by the refusal test. Clearing the calls afterwards means later checks see
  // only the dialogs the export itself opened.
  void openRecording(std::int32_t sampleRate = 8000) {
    showWindow();
    writeWave(path("long.wav"), uniformColumnSignal(kColumns, 512), sampleRate);
    openWave(path("long.wav"));
    settle();
    dialogs_->calls.clear();
  }

  // The table the core writes of the columns of the window's signal.
  QByteArray expectedTable(std::int64_t first, std::int64_t end) {
    // Written in the system temp folder rather than dir_, so namesInFolder sees only what the
    // window produced.
    const QString file = QDir(QDir::tempPath()).filePath("export-data-expected.csv");
    {
      spectrum::OutputFile output(file.toStdString());
      NeverStop progress;
      spectrum::writeMagnitudeCsv(
          {spectrum::signalSpanOf(*store_), spectrum::analysisSettingsOf(*store_), store_->sampleRate, first, end},
          output, progress);
      output.commit();
    }
    // The block above has ended output's lifetime after commit before the bytes are read back and
    // the scratch file removed.
    const QByteArray bytes = readAll(file);
    QFile::remove(file);
    return bytes;
  }

  QStringList namesInFolder() const { return QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden); }

 private slots:
  void initTestCase() { withoutAudioOutput(); }
  void init() { makeWindow(); }
  void cleanup() { dropWindow(); }

  void writesTheColumnsChosen_data() {
    QTest::addColumn<int>("zoomInSteps");
    QTest::addColumn<int>("scrollValue");
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");

    // At 1:1 the view spans 640 columns from scroll 100, giving 100 .. 740; one zoom step in
    // halves that to 320 columns, giving 100 .. 420. Item 1 takes the whole recording and item 2
    // asks for two times.
    QTest::newRow("view at 1:1") << 0 << 100 << 0 << QStringList() << 100 << 740;
    QTest::newRow("view at ×2") << 1 << 100 << 0 << QStringList() << 100 << 420;
    QTest::newRow("whole recording") << 0 << 100 << 1 << QStringList() << 0 << kColumns;
    // Frames start every 64 ms: the first at or after 1 s is frame 16, the last by 2 s frame 31.
    QTest::newRow("time range") << 0 << 0 << 2 << QStringList{"1", "2"} << 16 << 32;
  }

  void writesTheColumnsChosen() {
    QFETCH(int, zoomInSteps);
    QFETCH(int, scrollValue);
    QFETCH(int, item);
    QFETCH(QStringList, times);
    QFETCH(int, first);
    QFETCH(int, end);
    openRecording();
    form_->PaintBox2->setFocus();
    for (int i = 0; i < zoomInSteps; ++i) QTest::keyClick(form_->PaintBox2, Qt::Key_Plus);
    // Each Plus moves the zoom box one item toward larger zoom, that is to a lower index than the
    // 1:1 item.
    QCOMPARE(form_->ComboBox3->itemIndex(), spectrum::kOneToOneItem - zoomInSteps);
    form_->ScrollBar1->setValue(scrollValue);
    settle();
    const spectrum::SignalStore before = *store_;
    dialogs_->itemAnswers.push_back(item);
    for (const QString& time : times) dialogs_->inputAnswers.push_back(time.toStdString());
    dialogs_->saveAnswers.push_back(path("table.csv").toStdString());

    form_->N8->trigger();

    QCOMPARE(dialogs_->texts("error"), std::vector<std::string>());
    QCOMPARE(dialogs_->texts("chooseSaveFile"),
             std::vector<std::string>{"Экспорт данных | Таблицы CSV (*.csv) | long.csv"});
    QVERIFY(readAll(path("table.csv")) == expectedTable(first, end));
    QCOMPARE(namesInFolder(), (QStringList{"long.wav", "table.csv"}));
    QCOMPARE(spectrum::testing_support::storeDifferences(*store_, before), std::string());
  }

  // Before a table is written, its size: the whole recording's as the table would be, beside the
  // disk's free space.
  void theQuestionTellsSizesAndFreeSpace() {
    openRecording();
    // A nullopt answer cancels the choice, so only the text of the single question asked is
    // examined.
    dialogs_->itemAnswers.push_back(std::nullopt);
    form_->N8->trigger();
    const std::vector<std::string> asked = dialogs_->texts("choose");
    QCOMPARE(asked.size(), std::size_t{1});
    // The whole table spans column 0 up to the framed column count of all samples, matching what
    // the question's estimate is computed from.
    const spectrum::MagnitudeTable whole{spectrum::signalSpanOf(*store_), spectrum::analysisSettingsOf(*store_),
                                         store_->sampleRate, 0,
                                         spectrum::framedColumnCount(store_->sampleCount, spectrum::analysisSettingsOf(*store_))};
    const std::string wholeSize = spectrum::byteSizeText(spectrum::estimatedCsvBytes(whole), spectrum::localeDecimalSeparator());
    QVERIFY2(asked[0].find("Всю запись (около " + wholeSize + ")") != std::string::npos, asked[0].c_str());
    QVERIFY2(asked[0].find("Что сохранить (свободно на диске: ") != std::string::npos, asked[0].c_str());
  }

  void aCancelLeavesNoFile_data() {
    QTest::addColumn<int>("item");  // -1: the choice cancelled
    QTest::addColumn<bool>("saveChosen");
    QTest::addColumn<int>("cancelAt");  // rows done when Cancel is pressed; -1: never

    QTest::newRow("what to take cancelled") << -1 << true << -1;
    QTest::newRow("save dialog cancelled") << 1 << false << -1;
    QTest::newRow("cancelled at once") << 1 << true << 0;
    QTest::newRow("cancelled midway") << 1 << true << 300;
  }

  void aCancelLeavesNoFile() {
    QFETCH(int, item);
    QFETCH(bool, saveChosen);
    QFETCH(int, cancelAt);
    openRecording();
    dialogs_->itemAnswers.push_back(item >= 0 ? std::optional<int>(item) : std::nullopt);
    if (saveChosen) dialogs_->saveAnswers.push_back(path("table.csv").toStdString());
    // The scripted dialogs request a stop once this many rows are reported done; 0 stops before
    // any row.
    if (cancelAt >= 0) dialogs_->cancelAt = cancelAt;

    form_->N8->trigger();

    QCOMPARE(dialogs_->texts("error"), std::vector<std::string>());
    QCOMPARE(namesInFolder(), QStringList{"long.wav"});
  }

  void aFailureShowsItAndChangesNothing_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing folder") << "missing"
                                    << "Не удалось создать файл «%1»: такой папки нет.";
    QTest::newRow("read-only folder") << "read-only"
                                      << "Не удалось создать файл «%1»: ";
    QTest::newRow("full disk") << "full"
                               << "Не удалось записать файл «%1»: файл слишком велик.";
  }

  void aFailureShowsItAndChangesNothing() {
    QFETCH(QString, where);
    QFETCH(QString, error);
    openRecording();
    QString target = path("table.csv");
    QString folder = dir_->path();
    if (where == "missing") {
      target = path("no/table.csv");
    } else if (where == "read-only") {
      // Root writes anywhere the permission bits forbid; not into /proc.
      folder = geteuid() == 0 ? QStringLiteral("/proc") : path("locked");
      // Owner read and execute only, so no file can be created inside while the folder can still
      // be listed.
      if (geteuid() != 0) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
      }
      target = QDir(folder).filePath("table.csv");
    }
    const spectrum::SignalStore before = *store_;
    const int scrollValue = form_->ScrollBar1->value();
    dialogs_->itemAnswers.push_back(1);
    dialogs_->saveAnswers.push_back(target.toStdString());

    {
      std::optional<FileSizeLimit> full;
      // The whole-recording table is expected to run past 4096 bytes, so a write inside the export
      // fails and the "file too large" error is reported.
      if (where == "full") full.emplace(4096);
      form_->N8->trigger();
    }

    const std::vector<std::string> errors = dialogs_->texts("error");
    QCOMPARE(errors.size(), std::size_t{1});
    // Only the start of the message is compared because the read-only case's reason after the
    // colon comes from the system.
    QVERIFY2(QString::fromStdString(errors[0]).startsWith(error.arg(target)), errors[0].c_str());
    QVERIFY(!QFile::exists(target));
    QCOMPARE(namesInFolder(), QStringList{"long.wav"});
    if (where == "read-only" && geteuid() != 0) {
      QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
      // Gives write permission back after the folder is checked to be empty.
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QCOMPARE(spectrum::testing_support::storeDifferences(*store_, before), std::string());
    QCOMPARE(form_->ScrollBar1->value(), scrollValue);
    // The view is redrawn before its image is compared, so a failed export must not have changed
    // what gets drawn.
    settle();
    QVERIFY(store_->viewImage == before.viewImage);
  }

  // Without a rate there are neither times nor frequencies: nothing is asked, nothing written.
  void aRecordingWithoutARateIsRefused() {
    // Opens the recording with a sample rate of 0 Hz; the export must stop at the single error
    // before any question or save dialog.
    openRecording(0);
    form_->N8->trigger();
    QCOMPARE(dialogs_->log(),
             std::vector<std::string>{"error: Нельзя экспортировать данные: частота дискретизации равна 0 Гц!"});
    QCOMPARE(namesInFolder(), QStringList{"long.wav"});
  }

  // No recording is opened here, so triggering the export must open no dialog at all, not even an
  // error.
  void withoutASignalNothingHappens() {
    form_->N8->trigger();
    QCOMPARE(dialogs_->log(), std::vector<std::string>());
  }
};

QTEST_MAIN(ExportDataTest)
#include "export_data_test.moc"
