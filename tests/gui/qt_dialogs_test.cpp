#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "display/qt_dialogs.h"

// While a long task runs, the windows keep painting but take no input: a click or a key there
// could start a load that replaces the samples the task reads.
class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void aRunningTaskLetsNoInputThrough() {
    QPushButton button("Открыть");
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    std::atomic<bool> tried{false};
    // Tried at once, long before the progress dialog shows and blocks the window itself.
    QTimer::singleShot(0, [&] {
      QTest::mouseClick(&button, Qt::LeftButton);
      QTest::keyClick(&button, Qt::Key_Space);
      tried = true;
    });
    spectrum::QtDialogs dialogs;
    const bool ran = dialogs.runTask("Проверка", [&](spectrum::TaskProgress&) {
      while (!tried) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    QVERIFY(ran);
    QCOMPARE(clicks, 0);
    // Afterwards the window takes input again.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
  }
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
