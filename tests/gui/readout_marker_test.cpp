#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <array>
#include <vector>

#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "fixture_files.h"
#include "view/level_readout.h"
#include "view/zoom_level.h"
#include "window_test_base.h"

using spectrum::StatusBar;

namespace {

constexpr int kRate = 8000;
constexpr int kFrames = 4000;
constexpr int kToneBin = 128;  // a quarter of the sampling rate at 512 points: samples 0, A, 0, −A
constexpr int kToneRow = 256 - kToneBin;

// Frame c carries the tone at amplitude amplitudeOf(c), whose magnitude in its bin is exactly half
// of it: the integer samples 0, A, 0, −A hold the sine with no rounding.
int amplitudeOf(int frame) {
  if (frame == 5) return 300;
  if (frame == 13) return 200;
  return 100;
}

std::vector<std::int16_t> toneFrames() { return quarterRateToneFrames(kFrames, amplitudeOf); }

}  // namespace

class ReadoutMarkerTest : public WindowTestBase {
  Q_OBJECT

 private:
  int toneY_ = 0;  // a view row that shows the tone's bin

  void settle() { waitForView(); }

  // The tone frames at 512 points, Размер, in a picture 512 view rows high.
  void openTone() {
    openInTallPicture(toneFrames(), kRate);
    for (toneY_ = 0; spectrum::spectrogramRowAt(toneY_, 512, {}, 256) != kToneRow; ++toneY_) {
    }
  }

  void moveTo(int x, int y) {
    const QPointF at(x, y);
    QMouseEvent move(QEvent::MouseMove, at, form_->PaintBox2->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(form_->PaintBox2, &move);
  }
  void click(int x, int y) { QTest::mouseClick(form_->PaintBox2, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
  QString panel(int index) const { return form_->StatusBar1->panelText(index); }

 private slots:
  void initTestCase() { withoutAudioOutput(); }
  void init() { makeWindow(); }
  void cleanup() { dropWindow(); }

  void levelPanelTellsTheCellUnderThePointer_data() {
    QTest::addColumn<int>("zoomItem");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("text");
    const int oneToOne = spectrum::kOneToOneItem;
    QTest::newRow("1:1, the loud frame") << oneToOne << 5 << "Уровень: 75 · |X| = 150,0 (−40,8 дБ) · кадр 5 · бин 128";
    QTest::newRow("1:1, a quiet frame") << oneToOne << 2 << "Уровень: 25 · |X| = 50,0 (−50,3 дБ) · кадр 2 · бин 128";
    QTest::newRow("×2: a column two pixels wide") << oneToOne - 1 << 27 << "Уровень: 50 · |X| = 100,0 (−44,3 дБ) · кадр 13 · бин 128";
    // Zoomed out the pixel draws its columns' maximum, and the cell is the one it comes from.
    QTest::newRow("1:8, columns 0-7") << oneToOne + 3 << 0 << "Уровень: 75 · |X| = 150,0 (−40,8 дБ) · кадр 5 · бин 128";
    QTest::newRow("1:8, columns 8-15") << oneToOne + 3 << 1 << "Уровень: 50 · |X| = 100,0 (−44,3 дБ) · кадр 13 · бин 128";
  }
  void levelPanelTellsTheCellUnderThePointer() {
    QFETCH(int, zoomItem);
    QFETCH(int, x);
    QFETCH(QString, text);
    openTone();
    pick(form_->ComboBox3, zoomItem);
    form_->ScrollBar1->setValue(0);
    settle();
    moveTo(x, toneY_);
    QTRY_COMPARE(panel(StatusBar::kLevelPanel).replace('.', ','), text);
    // Time and frequency stay as they were.
    QVERIFY(panel(StatusBar::kTimePanel).startsWith("Время: "));
    QVERIFY(panel(StatusBar::kFrequencyPanel).startsWith("Частота: "));
  }

  void markerMeasuresFromItsTimeAndFrequency() {
    openTone();
    click(5, 257);
    QCOMPARE(form_->PaintBox2->marker(), QPoint(5, 257));
    // 20 frames of 512 samples at 8 kHz later, 2000 Hz higher.
    moveTo(25, 1);
    QCOMPARE(panel(StatusBar::kMarkerPanel).replace('.', ','), QString("Δt = 1,28 c · Δf = 2000 Гц · 1/Δt = 0,781 Гц"));
    moveTo(0, 385);
    QCOMPARE(panel(StatusBar::kMarkerPanel).replace('.', ','), QString("Δt = −0,32 c · Δf = −1000 Гц · 1/Δt = 3,125 Гц"));

    // Scrolled, zoomed and banded, it stays on its frame and frequency.
    form_->ScrollBar1->setValue(3);
    settle();
    QCOMPARE(form_->PaintBox2->marker(), QPoint(2, 257));
    pick(form_->ComboBox3, spectrum::kOneToOneItem - 1);  // ×2: column 5 at pixels 10, 11 from column 0
    form_->ScrollBar1->setValue(0);
    settle();
    QCOMPARE(form_->PaintBox2->marker(), QPoint(11, 257));
    spectrum::ViewChoices choices = form_->ViewMenu1->choices();
    choices.band = {1000, 2500};
    form_->ViewMenu1->setChoices(choices);
    // 1992 Hz, two thirds up the band: the pointer on the cross is there, within a row.
    QTRY_VERIFY(form_->PaintBox2->marker() && std::abs(form_->PaintBox2->marker()->y() - 173) <= 2);
    const QPoint shown = *form_->PaintBox2->marker();
    moveTo(shown.x(), shown.y());
    const QString there = panel(StatusBar::kMarkerPanel);
    QVERIFY2(there.startsWith("Δt = 0 c · Δf = ") && std::abs(there.section(' ', 6, 6).replace(QChar(0x2212), '-').toInt()) <= 3, qPrintable(there));
    choices.band = {2500, 3000};
    form_->ViewMenu1->setChoices(choices);
    QTRY_COMPARE(form_->PaintBox2->marker(), std::nullopt);  // out of the band, not forgotten
    choices.band = {};
    form_->ViewMenu1->setChoices(choices);
    QTRY_COMPARE(form_->PaintBox2->marker(), QPoint(11, 257));
  }

  void markerGoesWithEscAClickOnItALoadOrAnotherSize_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Esc") << "esc" << false;
    QTest::newRow("a click on it") << "click" << false;
    QTest::newRow("another FFT size") << "size" << false;
    QTest::newRow("a load") << "load" << false;
    QTest::newRow("another shift keeps it") << "shift" << true;
    QTest::newRow("a click elsewhere moves it") << "elsewhere" << true;
  }
  void markerGoesWithEscAClickOnItALoadOrAnotherSize() {
    QFETCH(QString, how);
    QFETCH(bool, kept);
    openTone();
    click(40, 100);
    QVERIFY(form_->PaintBox2->marker());
    if (how == "esc") QTest::keyClick(form_->PaintBox2, Qt::Key_Escape);
    if (how == "click") click(41, 102);
    if (how == "size") pick(form_->ComboBox1, 4);
    if (how == "shift") pick(form_->ComboBox2, 1);  // frames twice as dense: column 80
    if (how == "elsewhere") click(60, 100);
    if (how == "load") {
      openWave(path("tone.wav"));
    }
    settle();
    QCOMPARE(form_->PaintBox2->marker().has_value(), kept);
    moveTo(70, 100);
    QCOMPARE(panel(StatusBar::kMarkerPanel).isEmpty(), !kept);
    if (how == "shift") QCOMPARE(form_->PaintBox2->marker()->x(), 80);
  }
};

QTEST_MAIN(ReadoutMarkerTest)
#include "readout_marker_test.moc"
