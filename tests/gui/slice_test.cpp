#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <array>
#include <vector>

#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/slice_widget.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "fixture_files.h"
#include "view/level_readout.h"
#include "view/zoom_level.h"
#include "window_test_base.h"

using spectrum::StatusBar;

namespace {

constexpr int kRate = 8000;
constexpr int kFrames = 400;
constexpr std::size_t kToneBin = 128;  // a quarter of the sampling rate at 512 points: samples 0, A, 0, −A

// Frame c carries the tone at amplitude amplitudeOf(c), whose magnitude in its bin is exactly half
// of it, and nothing in any other bin.
int amplitudeOf(int frame) {
  if (frame == 5) return 300;
  if (frame == 13) return 200;
  return 100;
}

std::vector<std::int16_t> toneFrames() { return quarterRateToneFrames(kFrames, amplitudeOf); }

}  // namespace

class SliceTest : public WindowTestBase {
  Q_OBJECT

 private:
  int toneY_ = 0;  // a view row that shows the tone's bin

  // The tone frames at 512 points, the slice on.
  void openTone() {
    showWindow();
    spectrum::ViewChoices choices = form_->ViewMenu1->choices();
    choices.slice = true;
    form_->ViewMenu1->setChoices(choices);
    const QString file = path("tone.wav");
    writeWave(file, toneFrames(), kRate);
    openWave(file);
    waitForView();
    const int height = form_->PaintBox2->viewHeight();
    for (toneY_ = 0; spectrum::spectrogramRowAt(toneY_, height, {}, 256) != 256 - static_cast<int>(kToneBin); ++toneY_) {
    }
  }

  void moveTo(int x, int y) {
    const QPointF at(x, y);
    QMouseEvent move(QEvent::MouseMove, at, form_->PaintBox2->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(form_->PaintBox2, &move);
  }
  void click(int x, int y) { QTest::mouseClick(form_->PaintBox2, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
  QString levelPanel() const { return form_->StatusBar1->panelText(StatusBar::kLevelPanel).replace('.', ','); }
  double pointerAtTone() const { return form_->SpectrumSlice->pointerSpectrum().at(kToneBin); }
  double markerAtTone() const { return form_->SpectrumSlice->markerSpectrum().at(kToneBin); }

 private slots:
  void initTestCase() { withoutAudioOutput(); }
  void init() { makeWindow(); }
  void cleanup() { dropWindow(); }

  // The pointer's curve is the exact spectrum of the frame the level panel reads: zoomed out, the
  // frame the pixel's maximum comes from.
  void thePointersCurveIsTheFrameUnderIt_data() {
    QTest::addColumn<int>("zoomItem");
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("magnitude");
    const int oneToOne = spectrum::kOneToOneItem;
    QTest::newRow("1:1, the loud frame") << oneToOne << 5 << 150.0;
    QTest::newRow("1:1, a quiet frame") << oneToOne << 2 << 50.0;
    QTest::newRow("1:8, columns 0-7: frame 5") << oneToOne + 3 << 0 << 150.0;
    QTest::newRow("1:8, columns 8-15: frame 13") << oneToOne + 3 << 1 << 100.0;
  }
  void thePointersCurveIsTheFrameUnderIt() {
    QFETCH(int, zoomItem);
    QFETCH(int, x);
    QFETCH(double, magnitude);
    openTone();
    pick(form_->ComboBox3, zoomItem);
    form_->ScrollBar1->setValue(0);
    waitForView();
    moveTo(x, toneY_);
    QTRY_COMPARE(form_->SpectrumSlice->pointerSpectrum().size(), std::size_t{257});
    QTRY_COMPARE(pointerAtTone(), magnitude);
    QCOMPARE(form_->SpectrumSlice->pointerSpectrum().at(kToneBin + 1), 0.0);
    // The tone alone, on its bin: the peak is the bin's own frequency, 2000 Hz.
    QVERIFY2(levelPanel().startsWith("пик 2000,0 Гц · Уровень: "), qPrintable(levelPanel()));
  }

  // The marker's curve is its frame's, kept as the pointer moves, and goes with the marker.
  void theMarkersCurveFollowsTheMarker() {
    openTone();
    QVERIFY(form_->SpectrumSlice->markerSpectrum().empty());
    click(13, toneY_);
    QCOMPARE(markerAtTone(), 100.0);
    moveTo(5, toneY_);
    QCOMPARE(pointerAtTone(), 150.0);
    QCOMPARE(markerAtTone(), 100.0);
    click(5, toneY_ + 20);
    QCOMPARE(markerAtTone(), 150.0);
    // Scrolled, it keeps its frame.
    form_->ScrollBar1->setValue(3);
    waitForView();
    QCOMPARE(markerAtTone(), 150.0);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(form_.get(), &escape);
    QVERIFY(form_->SpectrumSlice->markerSpectrum().empty());
  }

  // With the slice off the level panel says what it always says, and no spectrum is taken.
  void offTheLevelPanelHasNoPeak() {
    openTone();
    spectrum::ViewChoices choices = form_->ViewMenu1->choices();
    choices.slice = false;
    form_->ViewMenu1->setChoices(choices);
    QVERIFY(form_->SpectrumSlice->isHidden());
    moveTo(5, toneY_);
    QCOMPARE(levelPanel(), QString("Уровень: 75 · |X| = 150,0 (−40,8 дБ) · кадр 5 · бин 128"));
  }

  // Dragging the slice's top edge up makes it taller, within its limits.
  void theTopEdgeResizesTheSlice() {
    openTone();
    spectrum::SliceWidget* slice = form_->SpectrumSlice;
    const int before = slice->height();
    QTest::mousePress(slice, Qt::LeftButton, Qt::NoModifier, QPoint(50, 1));
    QMouseEvent drag(QEvent::MouseMove, QPointF(50, -39), slice->mapToGlobal(QPointF(50, -39)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slice, &drag);
    QTest::mouseRelease(slice, Qt::LeftButton, Qt::NoModifier, QPoint(50, -39));
    QCOMPARE(slice->sliceHeight(), before + 40);
    slice->setSliceHeight(10000);
    QCOMPARE(slice->sliceHeight(), spectrum::kMostSliceHeight);
  }
};

QTEST_MAIN(SliceTest)
#include "slice_test.moc"
