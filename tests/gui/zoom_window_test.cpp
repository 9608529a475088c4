/*
 * Exercises the zoom box, the scroll bar, the keys and the mouse wheel on the picture, the time
 * readout and «Перейти к времени…» on a real window. Every test opens a WAV of 1000 uniform
 * columns, each with a known level, and waits for the view to be complete. zoomTo changes the zoom
 * only through the + and − keys on the picture, so the picture must have the focus first. Results
 * are read from the scroll bar, the store's level image, the status bar panels and the scripted
 * dialogs' log.
 */
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "common/number_format.h"
#include "display/axis_widget.h"
#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "fixture_files.h"
#include "signal/signal_store.h"
#include "support/scripted_dialogs.h"
#include "view/zoom_level.h"
#include "window_test_base.h"

using spectrum::TForm1;
using spectrum::testing_support::ScriptedDialogs;

namespace {

using Calls = std::vector<ScriptedDialogs::Call>;
constexpr int kColumns = 1000;  // the test recording's frames at 512 / Размер

}  // namespace

class ZoomWindowTest : public WindowTestBase {
  Q_OBJECT

 private:

  // The view counts as settled once every column in view is computed.
  void settle() { waitForView(); }

  // Shows the window with a recording of uniform columns, each column's level known.
  void openRecording(std::int32_t sampleRate = 8000) {
    // At the default 8000 Hz each 512-sample column lasts 0.064 s, so 1000 columns make 64 s, the
    // length the go-to-time refusals quote.
    showWindow();
    const QString file = dir_->filePath("long.wav");
    writeWave(file, uniformColumnSignal(kColumns, 512), sampleRate);
    openWave(file);
    // Clears the dialog log so the later checks count only the dialogs each test causes.
    dialogs_->calls.clear();
    settle();
  }

  // A click gives the picture the keyboard focus; without it the key clicks would not reach the
  // picture.
  void giveThePictureTheFocus() {
    QTest::mouseClick(form_->PaintBox2, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(form_->PaintBox2->hasFocus());
  }

  // Items run from ×8 (item 0) to «Весь файл» (item 14), and − moves towards higher items. From
  // 1:1, item 3, to item 14 takes 11 presses of −.
  void zoomTo(int item) {
    giveThePictureTheFocus();
    const int steps = item - spectrum::itemOfZoom(form_->zoom());
    for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(form_->PaintBox2, steps > 0 ? Qt::Key_Minus : Qt::Key_Plus);
    QCOMPARE(form_->ComboBox3->itemIndex(), item);
    settle();
  }

  // The delta is vertical in the event's angle delta. sendEvent delivers it at once, so the scroll
  // bar can be read on the next line.
  void wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(at, form_->PaintBox2->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form_->PaintBox2, &event);
  }

  // Moves the pointer to (x, 10) and returns the time panel's text.
  QString timeAt(int x) {
    const QPointF position(x, 10);
    QMouseEvent move(QEvent::MouseMove, position, form_->PaintBox2->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form_->PaintBox2, &move);
    return form_->StatusBar1->panelText(0);
  }

 private slots:
  void initTestCase() { withoutAudioOutput(); }

  void init() { makeWindow(); }
  void cleanup() { dropWindow(); }

  // The time scale counts the zoom's columns: with «Весь файл» its labels run over the whole
  // recording (1000 frames of 0.064 s), not over the first view width of columns.
  void theTimeScaleFollowsTheZoom() {
    openRecording();
    form_->ViewMenu1->axesAction->trigger();
    // The whole recording in one view width, so the time labels should reach towards 64 s.
    zoomTo(14);
    const std::vector<spectrum::AxisTick>& ticks = form_->TimeAxis->ticks();
    QVERIFY(ticks.size() >= 2);
    const double lastLabelled = std::stod(ticks.back().label);
    QVERIFY2(lastLabelled >= 50.0 && lastLabelled <= 64.0, ticks.back().label.c_str());
  }

  void theZoomBoxAndTheViewMenu() {
    QCOMPARE(form_->Label3->text(), QString("Масштаб"));
    QCOMPARE(form_->ComboBox3->count(), 15);
    QCOMPARE(form_->ComboBox3->itemText(0), QString("×8"));
    QCOMPARE(form_->ComboBox3->itemText(14), QString("Весь файл"));
    QCOMPARE(form_->ComboBox3->currentText(), QString("1:1"));
    // Nothing is typed into the zoom; the transform size and the shift stay editable.
    QVERIFY(!form_->ComboBox3->isEditable());
    QVERIFY(form_->ComboBox1->isEditable());
    QVERIFY(form_->ComboBox2->isEditable());
    QCOMPARE(form_->ViewMenu1->menu->title(), QString("Вид"));
    QVERIFY(form_->ViewMenu1->menu->actions().contains(form_->N6));
    QCOMPARE(form_->N6->text(), QString("Перейти к времени…"));
    QCOMPARE(form_->N6->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  }

  // Every view pixel shows the maximum level of the columns it covers (the columns are uniform,
  // so the vertical averaging keeps it); past the last column, white.
  void eachZoomShowsTheMaximumOfItsColumns_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("scrollValue");
    QTest::newRow("×8") << 0 << 990;
    QTest::newRow("×2") << 2 << 17;
    QTest::newRow("1:1") << 3 << 360;
    QTest::newRow("1:2") << 4 << 0;
    // 9999 lies beyond any maximum; the test clamps it to the scroll bar's maximum before using
    // it.
    QTest::newRow("1:4 ragged end") << 5 << 9999;
    QTest::newRow("1:1024") << 13 << 0;
    QTest::newRow("Весь файл") << 14 << 0;
  }
  void eachZoomShowsTheMaximumOfItsColumns() {
    QFETCH(int, item);
    QFETCH(int, scrollValue);
    openRecording();
    zoomTo(item);
    // The value is clamped, so a row may ask for the far end without knowing the maximum.
    form_->ScrollBar1->setValue(std::min(scrollValue, form_->ScrollBar1->maximum()));
    settle();
    const int width = form_->PaintBox2->width();
    const spectrum::ZoomGeometry geometry = form_->zoomGeometry();
    QCOMPARE(form_->ScrollBar1->maximum(), geometry.scrollMaximum());
    const spectrum::GreyImage& view = store_->viewImage;
    for (int x = 0; x < width; ++x) {
      // The columns that pixel x covers at this scroll value.
      const spectrum::ColumnRange span = geometry.columnsAt(form_->ScrollBar1->value(), x);
      // A pixel whose span starts past the last column shows white, 255.
      int expected = 255;
      if (span.first < store_->columnCount) {
        expected = 0;
        for (std::int64_t c = span.first; c < std::min<std::int64_t>(span.end, store_->columnCount); ++c) {
          // Columns at or beyond kColumns but still below columnCount count as 255.
          expected = std::max(expected, c < kColumns ? uniformColumnLevel(static_cast<int>(c)) : 255);
        }
      }
      QCOMPARE(static_cast<int>(view.pixel(x, 0)), expected);
      QCOMPARE(static_cast<int>(view.pixel(x, view.height() - 1)), expected);
    }
    // Once the view is complete the progress panel is empty.
    QCOMPARE(form_->StatusBar1->panelText(spectrum::StatusBar::kProgressPanel), QString());
  }

  void keysOnThePicture_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");  // -1: the scroll bar's maximum
    QTest::newRow("Right") << 3 << int(Qt::Key_Right) << 100 << 101;
    QTest::newRow("Left") << 3 << int(Qt::Key_Left) << 100 << 99;
    QTest::newRow("PgDn a view") << 3 << int(Qt::Key_PageDown) << 100 << -2;
    QTest::newRow("PgUp at the start") << 3 << int(Qt::Key_PageUp) << 100 << 0;
    QTest::newRow("End") << 3 << int(Qt::Key_End) << 0 << -1;
    QTest::newRow("Home") << 3 << int(Qt::Key_Home) << 300 << 0;
    QTest::newRow("Right at ×2") << 2 << int(Qt::Key_Right) << 5 << 6;
    QTest::newRow("Right at 1:2 is a pixel") << 4 << int(Qt::Key_Right) << 0 << 0;  // 501 pixels: no range
  }
  void keysOnThePicture() {
    QFETCH(int, item);
    QFETCH(int, key);
    QFETCH(int, before);
    QFETCH(int, after);
    openRecording();
    zoomTo(item);
    // The starting value is set before the key press; −1 and −2 are resolved only after it,
    // against this zoom's maximum.
    form_->ScrollBar1->setValue(before);
    if (after == -1) after = form_->ScrollBar1->maximum();
    // PageDown moves by one view width, clamped to the maximum.
    if (after == -2) after = std::min(before + form_->PaintBox2->width(), form_->ScrollBar1->maximum());
    QTest::keyClick(form_->PaintBox2, static_cast<Qt::Key>(key));
    QCOMPARE(form_->ScrollBar1->value(), after);
    // The scroll bar keeps its own steps of one column.
    QCOMPARE(form_->ScrollBar1->singleStep(), 1);
    // Both steps are one column, so the view-wide jump of PageDown comes from the picture's own
    // key handling, not from the scroll bar.
    QCOMPARE(form_->ScrollBar1->pageStep(), 1);
  }

  void theWheelScrollsAndZoomsAboutThePointer() {
    openRecording();
    form_->ScrollBar1->setValue(100);
    const int tenth = form_->PaintBox2->width() / 10;
    wheel(QPoint(50, 50), -120, Qt::NoModifier);
    // With no modifier a −120 notch scrolls right by a tenth of the picture's width.
    QCOMPARE(form_->ScrollBar1->value(), 100 + tenth);
    wheel(QPoint(50, 50), 120, Qt::AltModifier);
    // With Alt, a +120 notch from 100 + tenth ends at the start, 0.
    QCOMPARE(form_->ScrollBar1->value(), 0);

    form_->ScrollBar1->setValue(200);
    const QString before = timeAt(301);
    wheel(QPoint(301, 50), 120, Qt::ControlModifier);  // in: ×2
    QCOMPARE(form_->ComboBox3->currentText(), QString("×2"));
    // The time under x = 301 is the same before and after zooming in, so the zoom keeps the
    // pointer's time.
    QCOMPARE(timeAt(301), before);
    wheel(QPoint(301, 50), -120, Qt::ControlModifier);
    wheel(QPoint(301, 50), -120, Qt::ControlModifier);  // out: 1:2, the view narrower than the range no more
    QCOMPARE(form_->ComboBox3->currentText(), QString("1:2"));
    settle();
  }

  void theReadoutAtAZoom() {
    openRecording();
    form_->ScrollBar1->setValue(10);
    const QString separator = QString::fromStdString(spectrum::localeDecimalSeparator());
    QCOMPARE(timeAt(6), "Время: 1" + separator + "024 c");  // column 16 of 64 ms
    zoomTo(1);                                                      // ×4 about the centre
    // At ×4 each column spans 4 pixels, so pixel 6 falls in the second column shown, value + 1 (6
    // / 4 rounded down is 1).
    const int value = form_->ScrollBar1->value();
    QCOMPARE(timeAt(6), QString::fromStdString("Время: " + spectrum::formatThousandths((value + 1) * 64,
                                                                                       separator.toStdString()) +
                                               " c"));
    zoomTo(14);
    QCOMPARE(form_->ScrollBar1->maximum(), 0);
    const int x = form_->PaintBox2->width() / 2;
    // At «Весь файл» the pixel maps to columns in proportion: x × columnCount / width.
    const std::int64_t column = std::int64_t{x} * store_->columnCount / form_->PaintBox2->width();
    QCOMPARE(timeAt(x), QString::fromStdString("Время: " + spectrum::formatThousandths(column * 64,
                                                                                       separator.toStdString()) +
                                               " c"));
  }

  void goToTime_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");  // -1: refused, nothing moves
    QTest::addColumn<QString>("refusal");
    // 10 / 0.064 = 156.25, which gives column 156. In the next row, 2.5 / 0.064 = 39.06 gives 39.
    QTest::newRow("seconds") << "10" << 156 << "";
    QTest::newRow("a point") << "2.5" << 39 << "";
    // 64 s is column 1000; the check clamps it to the scroll bar's maximum.
    QTest::newRow("the very end") << "64" << 1000 - 0 << "";
    QTest::newRow("no number") << "abc" << -1 << "«abc» — не число секунд!";
    QTest::newRow("negative") << "-3" << -1 << "Время не может быть отрицательным!";
    QTest::newRow("past the end") << "64.1" << -1 << "Время за концом записи: она длится 64 c!";
  }
  void goToTime() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, refusal);
    openRecording();
    form_->ScrollBar1->setValue(7);
    dialogs_->inputAnswers.push_back(text.toStdString());
    // The shortcut is sent to the first box, not to the picture, so it works from anywhere in the
    // window.
    QTest::keyClick(form_->ComboBox1, Qt::Key_G, Qt::ControlModifier);  // from anywhere in the window
    // A refusal adds an error dialog after the input dialog.
    QCOMPARE(dialogs_->calls.size(), static_cast<std::size_t>(refusal.isEmpty() ? 1 : 2));
    QCOMPARE(dialogs_->calls.front().kind, std::string("input"));
    if (value < 0) {
      QCOMPARE(dialogs_->calls.back(), (ScriptedDialogs::Call{"error", refusal.toStdString()}));
      QCOMPARE(form_->ScrollBar1->value(), 7);
    } else {
      QCOMPARE(form_->ScrollBar1->value(), std::min(value, form_->ScrollBar1->maximum()));
    }
  }

  // At 3 Hz a column is 170.667 s: times of six digits and three decimals.
  void theTimePanelGrowsToShowItsText() {
    // At 3 Hz a column lasts 512 / 3 s.
    openRecording(3);
    form_->ScrollBar1->setValue(form_->ScrollBar1->maximum());
    // At 1:1, pixel 998 − value shows column 998: 998 × 512 / 3 = 170325.333 s.
    const QString time = timeAt(998 - form_->ScrollBar1->value());
    QCOMPARE(time, "Время: 170325" + QString::fromStdString(spectrum::localeDecimalSeparator()) + "333 c");
    const QList<QLabel*> panels = form_->StatusBar1->findChildren<QLabel*>();
    QVERIFY(!panels.isEmpty());
    QLabel* first = panels.front();
    QCOMPARE(first->text(), time);
    // The panel has grown to fit this long text.
    QVERIFY(first->width() >= first->fontMetrics().horizontalAdvance(time));
    form_->ScrollBar1->setValue(0);
    timeAt(0);
    // With a short time again the panel returns to its width of 100.
    QCOMPARE(form_->StatusBar1->panelWidth(0), 100);
  }
};

QTEST_MAIN(ZoomWindowTest)
#include "zoom_window_test.moc"
