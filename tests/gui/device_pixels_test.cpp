// The window on a screen of two device pixels to a point (QT_SCALE_FACTOR=2): blocks of 2 x 2 by
// default, one column per device pixel when «Столбец на точку экрана» is chosen, the readout and
// the scroll range following what is drawn.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "fixture_files.h"
#include "signal/signal_store.h"
#include "support/scripted_dialogs.h"

using spectrum::TForm1;
using spectrum::testing_support::ScriptedDialogs;

class DevicePixelsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("PULSE_SERVER", "unix:/nonexistent/spectrum-viewer-test"); }

  void oneColumnPerDevicePixel_data() {
    QTest::addColumn<bool>("devicePixels");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("time");  // at the point (10, 0): column 10 or 20 of 512-sample frames at 8 kHz
    QTest::newRow("blocks of 2 x 2, as ever") << false << 1 << "Время: 0,64 c";
    QTest::newRow("a column per device pixel") << true << 2 << "Время: 1,28 c";
  }

  void oneColumnPerDevicePixel() {
    QFETCH(bool, devicePixels);
    QFETCH(int, scale);
    QFETCH(QString, time);
    QTemporaryDir dir;
    spectrum::SignalStore store;
    ScriptedDialogs dialogs;
    TForm1 form(store, dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.PaintBox2->devicePixelRatioF(), 2.0);
    spectrum::ViewChoices choices;
    choices.devicePixels = devicePixels;
    form.ViewMenu1->setChoices(choices);
    writeWave(dir.filePath("s.wav"), uniformColumnSignal(3000, 512), 8000);
    dialogs.fileAnswers.push_back(dir.filePath("s.wav").toStdString());
    form.N2->trigger();
    QTRY_VERIFY(form.viewComplete());

    const QSize box = form.PaintBox2->size();
    QCOMPARE(store.viewImage.width(), box.width() * scale);
    QCOMPARE(store.viewImage.height(), box.height() * scale);
    QCOMPARE(form.ScrollBar1->maximum(), store.columnCount - box.width() * scale);
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 0), form.PaintBox2->mapToGlobal(QPointF(10, 0)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.PaintBox2, &move);
    QCOMPARE(form.StatusBar1->panelText(0).replace('.', ','), time);
    QCOMPARE(form.StatusBar1->panelText(1), QString("Частота: 4000 Гц"));
    // The picture as drawn: column x of the view at device pixel x, or at 2x and 2x + 1.
    const QImage drawn = form.PaintBox2->grab().toImage();
    QCOMPARE(drawn.width(), box.width() * 2);
    for (const int x : {0, 7, 50}) {
      const int column = x / (3 - scale);
      QCOMPARE(qGray(drawn.pixel(x, 40)), int{store.viewImage.pixel(column, 40 * scale / 2)});
    }
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  DevicePixelsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "device_pixels_test.moc"
