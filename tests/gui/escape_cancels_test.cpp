// Escape in a progress dialog is its «Отмена»: a load, an image save and a data export stopped so
// change nothing and leave no file. The window's tasks run under the real progress dialog here.
#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "display/qt_dialogs.h"
#include "fixture_files.h"
#include "support/store_differences.h"
#include "window_test_base.h"

namespace {

// Presses Escape in the progress dialog as soon as it shows, once.
class EscapePresser {
 public:
  EscapePresser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        // Keys go to the active window: the dialog is pressed on once it is that.
        if (dialog == nullptr || !dialog->isVisible() || !dialog->isActiveWindow()) continue;
        timer_.stop();
        QTest::keyClick(dialog, Qt::Key_Escape);
        pressed_ = true;
        return;
      }
    });
    timer_.start(10);
  }
  bool pressed() const { return pressed_; }

 private:
  QTimer timer_;
  bool pressed_ = false;
};

// The scripted user, whose tasks run under QtDialogs' progress dialog once underProgress is set.
// Each such task first waits until the user has answered the dialog (or far longer than it takes
// to show), so that it is still running when Escape comes; a task never stopped then runs to its
// end as it would.
class DialogsWithProgress : public spectrum::testing_support::ScriptedDialogs {
 public:
  bool underProgress = false;

  bool runTask(const std::string& caption, const std::function<void(spectrum::TaskProgress&)>& task) override {
    if (!underProgress) return ScriptedDialogs::runTask(caption, task);
    return progress_.runTask(caption, [&task](spectrum::TaskProgress& progress) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!progress.stopRequested() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      task(progress);
    });
  }

 private:
  spectrum::QtDialogs progress_;
};

}  // namespace

class EscapeCancelsTest : public WindowTestBase {
  Q_OBJECT

 private:
  DialogsWithProgress* progressDialogs_ = nullptr;

  QStringList namesInFolder() const { return QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden); }

 private slots:
  void initTestCase() { withoutAudioOutput(); }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    store_ = std::make_unique<spectrum::SignalStore>();
    auto dialogs = std::make_unique<DialogsWithProgress>();
    progressDialogs_ = dialogs.get();
    dialogs_ = std::move(dialogs);
    form_ = std::make_unique<spectrum::TForm1>(*store_, *dialogs_);
  }
  void cleanup() { dropWindow(); }

  void escapeCancelsEachTask_data() {
    QTest::addColumn<QString>("task");
    QTest::newRow("load") << "load";
    QTest::newRow("image save") << "image";
    QTest::newRow("data export") << "export";
  }

  void escapeCancelsEachTask() {
    QFETCH(QString, task);
    showWindow();
    writeWave(path("first.wav"), uniformColumnSignal(200, 512), 8000);
    writeWave(path("second.wav"), uniformColumnSignal(300, 256), 11025);
    writeOggVorbis(path("third.ogg"), uniformColumnSignal(300, 256), 11025);
    openWave(path("first.wav"));
    waitForView();
    const spectrum::SignalStore before = *store_;
    dialogs_->calls.clear();

    progressDialogs_->underProgress = true;
    const EscapePresser presser;
    if (task == "load") {
      // A recording decoded whole before it is shown: the one load with a progress of its own.
      dialogs_->fileAnswers.push_back(path("third.ogg").toStdString());
      form_->N4->trigger();
    } else {
      dialogs_->itemAnswers.push_back(1);  // «Всю запись»
      dialogs_->saveAnswers.push_back(path(task == "image" ? "whole.png" : "whole.csv").toStdString());
      (task == "image" ? form_->N7 : form_->N8)->trigger();
    }

    QVERIFY(presser.pressed());
    QCOMPARE(dialogs_->texts("error"), std::vector<std::string>());
    QCOMPARE(QString::fromStdString(spectrum::testing_support::storeDifferences(*store_, before)), QString());
    QCOMPARE(namesInFolder(), (QStringList{"first.wav", "second.wav", "third.ogg"}));
  }
};

QTEST_MAIN(EscapeCancelsTest)
#include "escape_cancels_test.moc"
