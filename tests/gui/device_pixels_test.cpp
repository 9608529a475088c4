// The window on a screen of two device pixels to a point (QT_SCALE_FACTOR=2): blocks of 2 x 2 by
// default, one column per device pixel when «Столбец на точку экрана» is chosen, the readout, the
// scroll range, the zoom, the frequency band and the marker following what is drawn.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "fixture_files.h"
#include "signal/signal_store.h"
#include "view/zoom_level.h"
#include "window_test_base.h"

namespace {

// What turns the zoom in the table below.
enum class ZoomInput { kPlusKey, kMinusKey, kCtrlWheelIn, kCtrlWheelOut };

}  // namespace

Q_DECLARE_METATYPE(ZoomInput)

class DevicePixelsTest : public WindowTestBase {
  Q_OBJECT

 private:
  // Shows the window with «Столбец на точку экрана» set or not and a recording of 3000 columns
  // (512-sample frames at 8 kHz) open.
  void openRecording(bool devicePixels) {
    showWindow();
    QCOMPARE(form_->PaintBox2->devicePixelRatioF(), 2.0);
    spectrum::ViewChoices choices;
    choices.devicePixels = devicePixels;
    form_->ViewMenu1->setChoices(choices);
    writeWave(path("s.wav"), uniformColumnSignal(3000, 512), 8000);
    openWave(path("s.wav"));
    waitForView();
  }

  // The pointer moved to a position in points; what the status bar's readouts say then.
  QString readoutAt(QPointF position, int panel) {
    QMouseEvent move(QEvent::MouseMove, position, form_->PaintBox2->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_->PaintBox2, &move);
    return form_->StatusBar1->panelText(panel);
  }

  // The frequency readout's number at a position in points.
  double hertzAt(QPointF position) {
    const QString text = readoutAt(position, spectrum::StatusBar::kFrequencyPanel);
    bool number = false;
    const double hertz = text.section(' ', 1, 1).toDouble(&number);
    if (!number) qWarning() << "no frequency in" << text;
    return number ? hertz : -1e9;
  }

  void wheel(QPointF at, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(at, form_->PaintBox2->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form_->PaintBox2, &event);
  }

 private slots:
  void initTestCase() { withoutAudioOutput(); }

  void init() { makeWindow(); }
  void cleanup() { dropWindow(); }

  void oneColumnPerDevicePixel_data() {
    QTest::addColumn<bool>("devicePixels");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("time");  // at the point (10, 0): column 10 or 20 of 512-sample frames at 8 kHz
    QTest::newRow("blocks of 2 x 2") << false << 1 << "Время: 0,64 c";
    QTest::newRow("a column per device pixel") << true << 2 << "Время: 1,28 c";
  }

  void oneColumnPerDevicePixel() {
    QFETCH(bool, devicePixels);
    QFETCH(int, scale);
    QFETCH(QString, time);
    openRecording(devicePixels);

    const QSize box = form_->PaintBox2->size();
    QCOMPARE(store_->viewImage.width(), box.width() * scale);
    QCOMPARE(store_->viewImage.height(), box.height() * scale);
    QCOMPARE(form_->ScrollBar1->maximum(), store_->columnCount - box.width() * scale);
    QCOMPARE(readoutAt(QPointF(10, 0), spectrum::StatusBar::kTimePanel).replace('.', ','), time);
    QCOMPARE(form_->StatusBar1->panelText(spectrum::StatusBar::kFrequencyPanel), QString("Частота: 4000 Гц"));
    // The picture as drawn: column x of the view at device pixel x, or at 2x and 2x + 1.
    const QImage drawn = form_->PaintBox2->grab().toImage();
    QCOMPARE(drawn.width(), box.width() * 2);
    for (const int x : {0, 7, 50}) {
      const int column = x / (3 - scale);
      QCOMPARE(qGray(drawn.pixel(x, 40)), int{store_->viewImage.pixel(column, 40 * scale / 2)});
    }
  }

  // The zoom keys turn about the view's centre and Ctrl + wheel about the pointer, both counted in
  // view pixels: the column under that place before the zoom is under it after.
  void theZoomKeepsItsPlaceInViewPixels_data() {
    QTest::addColumn<int>("startItem");  // of the zoom box: ×4, ×2 or 1:1
    QTest::addColumn<ZoomInput>("input");
    QTest::addColumn<QPointF>("pointer");  // in points; unused by the keys
    QTest::addColumn<int>("afterItem");
    QTest::newRow("+ from 1:1") << 3 << ZoomInput::kPlusKey << QPointF() << 2;
    QTest::newRow("- from ×2") << 2 << ZoomInput::kMinusKey << QPointF() << 3;
    QTest::newRow("Ctrl + wheel in from 1:1") << 3 << ZoomInput::kCtrlWheelIn << QPointF(75.5, 30) << 2;
    QTest::newRow("Ctrl + wheel out from ×4") << 1 << ZoomInput::kCtrlWheelOut << QPointF(250.25, 100) << 2;
  }
  void theZoomKeepsItsPlaceInViewPixels() {
    QFETCH(int, startItem);
    QFETCH(ZoomInput, input);
    QFETCH(QPointF, pointer);
    QFETCH(int, afterItem);
    openRecording(true);
    pick(form_->ComboBox3, startItem);
    form_->ScrollBar1->setValue(form_->ScrollBar1->maximum() / 2);
    waitForView();
    const bool key = input == ZoomInput::kPlusKey || input == ZoomInput::kMinusKey;
    const int x = key ? form_->PaintBox2->viewWidth() / 2 : static_cast<int>(std::floor(pointer.x() * 2));
    QVERIFY(x > 0 && x < form_->PaintBox2->viewWidth());
    const std::int64_t column = form_->zoomGeometry().columnsAt(form_->ScrollBar1->value(), x).first;

    switch (input) {
      case ZoomInput::kPlusKey:
        QTest::keyClick(form_->PaintBox2, Qt::Key_Plus);
        break;
      case ZoomInput::kMinusKey:
        QTest::keyClick(form_->PaintBox2, Qt::Key_Minus);
        break;
      case ZoomInput::kCtrlWheelIn:
        wheel(pointer, 120, Qt::ControlModifier);
        break;
      case ZoomInput::kCtrlWheelOut:
        wheel(pointer, -120, Qt::ControlModifier);
        break;
    }
    QCOMPARE(form_->ComboBox3->itemIndex(), afterItem);
    const auto under = form_->zoomGeometry().columnsAt(form_->ScrollBar1->value(), x);
    QVERIFY2(under.first <= column && column < under.end,
             qPrintable(QString("column %1 left view pixel %2 (now columns %3 .. %4)")
                            .arg(column)
                            .arg(x)
                            .arg(under.first)
                            .arg(under.end)));
    waitForView();
  }

  // Shift + wheel narrows the band about the pointer's view row: the frequency the readout gives
  // there stays, but for the band's edges standing on whole bins.
  void theBandZoomsAboutThePointersRow() {
    openRecording(true);
    const QPointF pointer(40, form_->PaintBox2->height() / 4.0 + 0.5);
    const double before = hertzAt(pointer);
    wheel(pointer, 240, Qt::ShiftModifier);
    const spectrum::FrequencyBand band = form_->ViewMenu1->choices().band;
    QVERIFY(!band.whole());
    QCOMPARE(band.highHz - band.lowHz, 4000 * 0.64);
    waitForView();
    const double bin = 8000.0 / store_->fftSize;
    QVERIFY2(std::abs(hertzAt(pointer) - before) <= bin, qPrintable(QString("%1 Hz, then %2 Hz").arg(before).arg(hertzAt(pointer))));
  }

  // A click sets the marker's cross on the view pixel under the pointer.
  void theMarkerStandsWhereTheClickWas() {
    openRecording(true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30.5, 40.75), form_->PaintBox2->mapToGlobal(QPointF(30.5, 40.75)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_->PaintBox2, &press);
    QCOMPARE(form_->PaintBox2->marker(), std::optional<QPoint>(QPoint(61, 81)));
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  DevicePixelsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "device_pixels_test.moc"
