// The file of the signal shown changes on disk while the window reads it: the window keeps what it
// drew, stops its progress text, says so once for that signal, and a new load starts afresh.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/status_bar.h"
#include "fixture_files.h"
#include "support/changing_source.h"
#include "window_test_base.h"

using spectrum::testing_support::ChangingSource;

namespace {

const std::string kChanged = "Файл изменился на диске: take.wav";
constexpr int kColumns = 24000;  // frames of 512 samples: a dozen tiles of the window's analysis

}  // namespace

class FileChangedTest : public WindowTestBase {
  Q_OBJECT

 private:
  std::shared_ptr<ChangingSource> source_;

  // The signal as a loader leaves it, its samples read from a file that may change, shown complete.
  void giveSignal(std::uint64_t generation) {
    source_ = std::make_shared<ChangingSource>(uniformColumnSignal(kColumns, 512), "take.wav");
    store_->samples = source_;
    store_->sampleCount = source_->count();
    store_->sampleRate = 8000;
    store_->signalGeneration = generation;
    store_->fftSize = 0;  // no analysis of it yet
    store_->shiftDivisor = 0;
    form_->showFFT();
    waitForView();
  }

  std::vector<std::string> errors() const { return dialogs_->texts("error"); }

  // Lets every paint and box the window has posted happen.
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  void moveOver(int x, int y) {
    const QPointF position(x, y);
    QMouseEvent move(QEvent::MouseMove, position, form_->PaintBox2->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_->PaintBox2, &move);
  }

 private slots:
  void initTestCase() { withoutAudioOutput(); }
  void init() { makeWindow(); }
  void cleanup() { dropWindow(); }

  void theChangeIsToldOnceAndThePictureKept() {
    showWindow();
    giveSignal(1);
    const spectrum::GreyImage drawn = store_->viewImage;
    const int last = form_->ScrollBar1->maximum();
    QVERIFY(last > 10 * form_->PaintBox2->viewWidth());

    source_->change();
    form_->ScrollBar1->setValue(last);
    QTRY_COMPARE(errors().size(), std::size_t{1});
    QCOMPARE(errors().front(), kChanged);

    // Elsewhere, and the pointer over columns that will never come: no second box, no progress.
    for (const int value : {last / 2, last / 3, last - 5000, last}) {
      form_->ScrollBar1->setValue(value);
      moveOver(20, 20);
      settle();
    }
    QCOMPARE(errors(), std::vector<std::string>{kChanged});
    QVERIFY(!form_->view().lastComposition().pending.empty());
    QCOMPARE(form_->StatusBar1->panelText(spectrum::StatusBar::kProgressPanel), QString());

    // Back at the start: the picture drawn before the change.
    form_->ScrollBar1->setValue(0);
    settle();
    QVERIFY(form_->view().lastComposition().pending.empty());
    QVERIFY(store_->viewImage == drawn);
    QCOMPARE(errors(), std::vector<std::string>{kChanged});
  }

  // A command that reads the changed file fails with the one message, and leaves no file behind.
  void anExportOfTheChangedFileLeavesNoFile_data() {
    QTest::addColumn<bool>("image");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("name");
    QTest::newRow("table of the whole recording") << false << 1 << "table.csv";
    QTest::newRow("image of the whole recording") << true << 1 << "picture.png";
    QTest::newRow("image of the view") << true << 0 << "picture.png";
  }

  void anExportOfTheChangedFileLeavesNoFile() {
    QFETCH(bool, image);
    QFETCH(int, item);
    QFETCH(QString, name);
    showWindow();
    giveSignal(1);
    source_->change();
    form_->ScrollBar1->setValue(form_->ScrollBar1->maximum());
    dialogs_->itemAnswers.push_back(item);
    dialogs_->saveAnswers.push_back(path(name).toStdString());
    (image ? form_->N7 : form_->N8)->trigger();
    settle();
    QCOMPARE(errors(), std::vector<std::string>{kChanged});
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The picture's own notice does not come after it.
    form_->ScrollBar1->setValue(form_->ScrollBar1->maximum() / 2);
    settle();
    QCOMPARE(errors(), std::vector<std::string>{kChanged});
  }

  void aNewLoadReadsTheNewFileAndIsToldAgain() {
    showWindow();
    giveSignal(1);
    source_->change();
    form_->ScrollBar1->setValue(form_->ScrollBar1->maximum());
    QTRY_COMPARE(errors().size(), std::size_t{1});

    // The file opened again: read in full, nothing to tell.
    const QString file = path("take.wav");
    writeWave(file, uniformColumnSignal(kColumns, 512), 8000);
    openWave(file);
    form_->ScrollBar1->setValue(form_->ScrollBar1->maximum());
    waitForView();
    QCOMPARE(form_->view().sourceFailure(), std::nullopt);
    QVERIFY(form_->view().lastComposition().pending.empty());

    // Another signal whose file changes is told of in its turn.
    giveSignal(store_->signalGeneration + 1);
    source_->change();
    form_->ScrollBar1->setValue(form_->ScrollBar1->maximum() / 2);
    QTRY_COMPARE(errors().size(), std::size_t{2});
    QCOMPARE(errors().back(), kChanged);
  }
};

QTEST_MAIN(FileChangedTest)
#include "file_changed_test.moc"
