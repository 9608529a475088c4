// The menu «Вид» on the real window: looks recomposed without a transform, the band, the scales,
// what is remembered between runs, and the window's fit on its screen.
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "analysis/level_mapping.h"
#include "display/axis_widget.h"
#include "display/item_combo_box.h"
#include "display/legend_widget.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/slice_widget.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "display/view_settings.h"
#include "display/window_placement.h"
#include "fixture_files.h"
#include "window_test_base.h"
#include "signal/signal_store.h"
#include "view/frequency_scale.h"
#include "support/scripted_dialogs.h"

using spectrum::TForm1;
using spectrum::testing_support::ScriptedDialogs;

namespace {

// A sine centred on bin 32 of a 512-point transform at 48 kHz (3 kHz), amplitude a.
std::vector<std::int16_t> sine(double amplitude, int samples) {
  // One int16 sample per entry; the caller's count sets the length, and showWithSine asks for
  // 48000, one second at 48 kHz.
  std::vector<std::int16_t> out(static_cast<std::size_t>(samples));
  for (int n = 0; n < samples; ++n) {
    // The phase advances 32/512 of a cycle per sample: at n = 4 it is 2π·128/512 = π/2, so the
    // sample is the full amplitude. Amplitudes up to 32767 round into the int16 range.
    out[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * 32 * n / 512.0)));
  }
  return out;
}

}  // namespace

// Drives the view menu on a real TForm1 that WindowTestBase makes before each test function and
// drops after it. The menu's own QActions are triggered as a user would trigger them. Results are
// read from the store's level image, from grabs of the painted picture, and from the status bar.
class ViewMenuTest : public WindowTestBase {
  Q_OBJECT

 private:
  // form_ exists only between init and cleanup, so menu() may be called only inside a test
  // function.
  spectrum::ViewMenu& menu() const { return *form_->ViewMenu1; }

  // Shows one second of the sine, written as a WAV file in the test's temporary folder and opened
  // through the File menu. The dialog log is then cleared, so later checks see only the dialogs
  // the test itself causes.
  void showWithSine(double amplitude) {
    showWindow();
    writeWave(path("sine.wav"), sine(amplitude, 48000), 48000);
    openWave(path("sine.wav"));
    dialogs_->calls.clear();
    settle();
  }

  // Pending events run first. The wait lasts until every column in view is computed, and the
  // picture is then repainted at once rather than on some later event.
  void settle() {
    QCoreApplication::processEvents();
    QTRY_VERIFY(form_->viewComplete());
    form_->PaintBox2->repaint();
  }

  // Repaints straight after the action, so a grab taken on the next line already shows the new
  // choice.
  void choose(QAction* action) {
    action->trigger();
    form_->PaintBox2->repaint();
  }

 private slots:
  // Runs once, before any window is made, so every window in this run finds the audio layer
  // pointed at a sound server that does not exist.
  void initTestCase() { withoutAudioOutput(); }

  // Each test function gets a new window, store and scripted dialogs, so choices made in one test
  // never carry into the next.
  void init() { makeWindow(); }
  void cleanup() { dropWindow(); }

  // Checks the state a new window starts in. The floor is preset even though its submenu stays
  // disabled until the decibel scale is chosen. «Вся полоса» is disabled because the band already
  // covers 0 to 24000 Hz.
  void theMenuFollowsFileWithTheDefaultsChecked() {
    const QList<QAction*> menus = form_->MainMenu1->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QString("Файл"));
    QCOMPARE(menus[1]->text(), QString("Вид"));
    QVERIFY(menu().brightnessActions[0]->isChecked());
    QCOMPARE(menu().brightnessActions[0]->text(), QString("Линейная"));
    QCOMPARE(menu().brightnessActions[5]->text(), QString("Логарифмическая (дБ)"));
    QVERIFY(menu().floorActions[2]->isChecked());  // -100 dB
    QVERIFY(!menu().floorMenu->isEnabled());         // only the decibel scale has a floor
    QVERIFY(menu().paletteActions[0]->isChecked());
    QCOMPARE(menu().paletteActions[0]->text(), QString("Серая"));
    QVERIFY(!menu().axesAction->isChecked());
    QVERIFY(!menu().wholeBandAction->isEnabled());
    QVERIFY(form_->TimeAxis->isHidden() && form_->FrequencyAxis->isHidden());
    QCOMPARE(menu().sliceAction->text(), QString("Срез спектра"));
    QVERIFY(!menu().sliceAction->isChecked());
    QVERIFY(form_->SpectrumSlice->isHidden());
  }

  // The level of the sine's row in the middle of the view for each brightness choice, with no
  // column computed again.
  void brightnessRecomposesWithoutATransform_data() {
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("level");
    // At unit gain an amplitude of 200 gives level 50. The ×4 row gives 200, and ×16 would give
    // 800 but is clamped to 255.
    QTest::newRow("linear") << 200.0 << 0 << 2 << 50;
    QTest::newRow("linear x4") << 200.0 << 2 << 2 << 200;
    QTest::newRow("linear x16 saturates") << 200.0 << 4 << 2 << 255;
    // 3276.7 is a tenth of full scale, which is −20 dB. The expected levels fit a straight line
    // from the floor (level 0) to full scale (level 255): (−20 + 100) / 100 × 255 = 204 here, and
    // (−20 + 60) / 60 × 255 = 170 at floor item 0 in the next row.
    QTest::newRow("dB, -20 dB at the default floor") << 3276.7 << 5 << 2 << 204;
    QTest::newRow("dB, -20 dB at a -60 dB floor") << 3276.7 << 5 << 0 << 170;
    QTest::newRow("dB, full scale") << 32767.0 << 5 << 2 << 255;
  }

  void brightnessRecomposesWithoutATransform() {
    QFETCH(double, amplitude);
    QFETCH(int, choice);
    QFETCH(int, floor);
    QFETCH(int, level);
    showWithSine(amplitude);
    // A count taken before the choice. The last check requires it unchanged, so the new levels
    // must come from magnitudes already stored, not from a new transform.
    const std::uint64_t computed = form_->analysis().tilesComputed();
    choose(menu().brightnessActions[static_cast<std::size_t>(choice)]);
    // A floor is picked only after the decibel choice, because the floor submenu is enabled only
    // under that scale.
    if (choice == 5) choose(menu().floorActions[static_cast<std::size_t>(floor)]);
    settle();
    // Bin 32 of 256 rows in a 400-pixel view: row 224 spans view rows 350 .. 351.5.
    QCOMPARE(int{store_->viewImage.pixel(50, 350)}, level);
    QCOMPARE(form_->analysis().tilesComputed(), computed);
  }

  void palettesDrawTheLevelsInColour() {
    showWithSine(32767);
    const QImage grey = form_->PaintBox2->grab().toImage();
    // Far above the sine's row the level is 0, which the grey palette paints black.
    QCOMPARE(grey.pixelColor(50, 10), QColor(0, 0, 0));
    const spectrum::GreyImage levels = store_->viewImage;
    choose(menu().paletteActions[2]);  // viridis
    QCOMPARE(form_->PaintBox2->grab().toImage().pixelColor(50, 10), QColor(0x44, 0x01, 0x54));
    // Past the recording's end is white in every palette: 94 columns of one second.
    QCOMPARE(form_->PaintBox2->grab().toImage().pixelColor(94, 10), QColor(255, 255, 255));
    // Column 93 still holds signal, so the white starts exactly at column 94.
    QVERIFY(form_->PaintBox2->grab().toImage().pixelColor(93, 10) != QColor(255, 255, 255));
    choose(menu().paletteActions[1]);  // inverse grey
    // The inverse grey palette turns level 0 white.
    QCOMPARE(form_->PaintBox2->grab().toImage().pixelColor(50, 10), QColor(255, 255, 255));
    QVERIFY(store_->viewImage == levels);  // the levels themselves never change with the palette
    choose(menu().paletteActions[0]);
    // Going back to grey must give the first grab bit for bit, so switching palettes leaves
    // nothing behind.
    QVERIFY(form_->PaintBox2->grab().toImage() == grey);
  }

  void aBandTypedInAndWidenedWithTheWheel() {
    showWithSine(32767);
    // The answer is queued before the action fires, because the scripted dialog takes its answer
    // the moment it is asked.
    dialogs_->inputAnswers.push_back("1000-3000");
    menu().bandAction->trigger();
    // The prompt offers the current band, which here is still the whole one.
    QCOMPARE(dialogs_->texts("input"), (std::vector<std::string>{"Полоса частот | От и до, Гц: | 0-24000"}));
    settle();
    // Bins 11 .. 32: the sine's bin 32 is the top row, 937.5 .. 3000 Hz over the view's height.
    QCOMPARE(int{store_->viewImage.pixel(50, 0)}, 255);
    QCOMPARE(int{store_->viewImage.pixel(50, 399)}, 0);
    // Row 0 is the top of the view, so the readout there gives the band's upper end.
    QTest::mouseMove(form_->PaintBox2, QPoint(10, 0));
    QCOMPARE(form_->StatusBar1->panelText(1), QString("Частота: 3000 Гц"));
    // Once the band is narrower than the whole, «Вся полоса» becomes available.
    QVERIFY(menu().wholeBandAction->isEnabled());

    // Two notches towards the user widen it by 1 / 0.8^2 about the pointer's frequency, here the
    // middle of the view, 1968.75 Hz.
    QWheelEvent wheel(QPointF(10, 200), form_->PaintBox2->mapToGlobal(QPointF(10, 200)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    // The event is sent, not posted, so the band has already changed when the next line reads it.
    QCoreApplication::sendEvent(form_->PaintBox2, &wheel);
    const spectrum::FrequencyBand widened = menu().choices().band;
    // Before the wheel the span is 3000 − 937.5 = 2062.5 Hz. Two notches of 120 each divide it by
    // 0.8², giving 3222.65625 Hz.
    QCOMPARE(widened.highHz - widened.lowHz, 2062.5 / 0.64);
    // Row 200 of 400 sits at the middle, (937.5 + 3000) / 2 = 1968.75 Hz, and that frequency stays
    // the centre after widening.
    QCOMPARE((widened.lowHz + widened.highHz) / 2, 1968.75);

    // This text is not in the "low-high" form the prompt expects. It draws exactly one error
    // dialog and leaves the widened band as it was.
    dialogs_->inputAnswers.push_back("300 и 3400");
    menu().bandAction->trigger();
    QCOMPARE(dialogs_->texts("error").size(), std::size_t{1});
    QVERIFY(menu().choices().band == widened);

    // Back to 0 .. 24000 Hz, so the top row reads 24000 Hz again.
    menu().wholeBandAction->trigger();
    settle();
    QTest::mouseMove(form_->PaintBox2, QPoint(11, 0));
    QCOMPARE(form_->StatusBar1->panelText(1), QString("Частота: 24000 Гц"));
  }

  // On the log scale the sine's bin 32 (3 kHz) lands on the row the scale gives, the readout
  // reads the scale, Shift + wheel keeps the pointer's frequency, and «Линейная» brings back the
  // picture as it was.
  void aFrequencyScaleMovesTheRowsAndTheReadout() {
    showWithSine(32767);
    const spectrum::GreyImage linear = store_->viewImage;
    const int height = linear.height();
    // Item 1 of the frequency scales is the logarithmic one, as the next check confirms.
    choose(menu().frequencyScaleActions[1]);
    settle();
    QCOMPARE(menu().choices().frequencyScale, spectrum::FrequencyScale::kLog);
    // The span the test expects the log scale to cover: from one bin's width, 48000 / 512 = 93.75
    // Hz, up to 24000 Hz.
    const spectrum::FrequencyBand ends{48000.0 / 512, 24000};
    // The fraction of the height that 3000 Hz takes, counted from the bottom, turned into pixels.
    const double place = spectrum::heightOfFrequency(spectrum::FrequencyScale::kLog, ends, 3000) * height;
    // Converts a height measured from the bottom into a row counted from the top. height − 1 −
    // floor(place) keeps the result inside 0 .. height − 1.
    const int row = height - 1 - static_cast<int>(std::floor(place));
    QCOMPARE(int{store_->viewImage.pixel(50, row)}, 255);
    QCOMPARE(int{store_->viewImage.pixel(50, row + 20)}, 0);
    QTest::mouseMove(form_->PaintBox2, QPoint(10, row));
    // The readout is expected to invert the scale at the same height and then be rounded to whole
    // hertz.
    const double read = spectrum::frequencyAtHeight(spectrum::FrequencyScale::kLog, ends,
                                                    static_cast<double>(height - row) / height);
    QCOMPARE(form_->StatusBar1->panelText(1), QString("Частота: %1 Гц").arg(std::lround(read)));

    // A positive delta with Shift narrows the band, the opposite of the widening above.
    QWheelEvent wheel(QPointF(10, row), form_->PaintBox2->mapToGlobal(QPointF(10, row)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form_->PaintBox2, &wheel);
    settle();
    const spectrum::FrequencyBand band = menu().choices().band;
    QVERIFY(!band.whole());
    const double kept = spectrum::frequencyAtHeight(spectrum::FrequencyScale::kLog, band,
                                                    static_cast<double>(height - row) / height);
    // The tolerance is relative (one millionth of the frequency), because the pointer's frequency
    // comes back only through floating-point arithmetic on both scales.
    QVERIFY2(std::fabs(kept - read) < 1e-6 * read, qPrintable(QString::number(kept)));

    menu().wholeBandAction->trigger();
    choose(menu().frequencyScaleActions[0]);
    settle();
    // The whole band on the linear scale must give back the first picture bit for bit, so both
    // changes are fully undone.
    QVERIFY(store_->viewImage == linear);
  }

  void scalesStandBesideThePicture() {
    showWithSine(1000);
    const QSize whole = form_->PaintBox2->size();
    choose(menu().axesAction);
    // Lets the layout apply the scales before any widget is measured.
    QCoreApplication::processEvents();
    QVERIFY(form_->TimeAxis->isVisible() && form_->FrequencyAxis->isVisible() && form_->Legend->isVisible());
    // The colour bar stands right of the picture, as high as the picture and the time axis.
    QCOMPARE(form_->PaintBox2->width(), whole.width() - form_->FrequencyAxis->width() - form_->Legend->width());
    // QRect::right() is x + width − 1, so + 1 means the colour bar starts at the first pixel after
    // the picture.
    QCOMPARE(form_->Legend->x(), form_->PaintBox2->geometry().right() + 1);
    QCOMPARE(form_->Legend->height(), form_->PaintBox2->height() + form_->TimeAxis->height());
    // The unit shown for the linear brightness, the default choice.
    QCOMPARE(form_->Legend->unit(), std::string("|X|"));
    QCOMPARE(form_->PaintBox2->height(), whole.height() - form_->TimeAxis->height());
    QCOMPARE(form_->TimeAxis->x(), form_->PaintBox2->x());
    choose(menu().axesAction);
    QCoreApplication::processEvents();
    // Turning the scales off again gives the picture its whole size back, exactly.
    QCOMPARE(form_->PaintBox2->size(), whole);
  }

  // The slice takes its height from the picture, under the scroll bar, as wide as the picture.
  void theSliceStandsUnderThePicture() {
    showWithSine(1000);
    const QSize whole = form_->PaintBox2->size();
    choose(menu().sliceAction);
    QCoreApplication::processEvents();
    QVERIFY(form_->SpectrumSlice->isVisible());
    // The slice takes kDefaultSliceHeight pixels away from the picture, and nothing more.
    QCOMPARE(form_->SpectrumSlice->height(), spectrum::kDefaultSliceHeight);
    QCOMPARE(form_->PaintBox2->height(), whole.height() - spectrum::kDefaultSliceHeight);
    QCOMPARE(form_->SpectrumSlice->x(), form_->PaintBox2->x());
    QCOMPARE(form_->SpectrumSlice->width(), form_->PaintBox2->width());
    // bottom() + 1 is the first row below the scroll bar.
    QCOMPARE(form_->SpectrumSlice->y(), form_->ScrollBar1->geometry().bottom() + 1);
    choose(menu().sliceAction);
    QCoreApplication::processEvents();
    QCOMPARE(form_->PaintBox2->size(), whole);
  }

  // Written and read back through a settings file of the test's own.
  void settingsRoundTrip() {
    spectrum::StoredSettings stored;
    // The levels use the decibel scale with a −80 dB floor, which must come back as floor item 1
    // further down.
    stored.view.levels = {spectrum::LevelScale::kDecibel, 4, -80};
    stored.view.palette = spectrum::Palette::kMagma;
    stored.view.band = {300, 3400};
    stored.view.axes = true;
    stored.view.frequencyScale = spectrum::FrequencyScale::kMel;
    stored.view.slice = true;
    stored.sliceHeight = 200;
    stored.geometry = QRect(20, 30, 700, 500);
    stored.lastFolder = dir_->path();
    {
      QSettings store(path("settings.ini"), QSettings::IniFormat);
      spectrum::writeStoredSettings(store, stored);
    }
    QSettings store(path("settings.ini"), QSettings::IniFormat);
    const spectrum::StoredSettings read = spectrum::readStoredSettings(store);
    QVERIFY(read.view == stored.view);
    QCOMPARE(read.geometry, stored.geometry);
    QCOMPARE(read.lastFolder, stored.lastFolder);
    QCOMPARE(read.sliceHeight, 200);

    // Applying the settings that were read must check the matching menu items, set the analysis's
    // level mapping, and show the slice at the stored height.
    form_->restoreSettings(read);
    QVERIFY(menu().choices() == stored.view);
    QVERIFY(menu().brightnessActions[5]->isChecked() && menu().floorActions[1]->isChecked());
    // Item 2 of the frequency scales is the mel scale stored above, and it alone is checked.
    QVERIFY(menu().frequencyScaleActions[2]->isChecked() && !menu().frequencyScaleActions[0]->isChecked());
    QCOMPARE(form_->analysis().levelMapping(), stored.view.levels);
    QVERIFY(form_->settingsToStore().view == stored.view);
    QVERIFY(menu().sliceAction->isChecked());
    QCOMPARE(form_->SpectrumSlice->height(), 200);
    QCOMPARE(form_->settingsToStore().sliceHeight, 200);
  }

  void damagedOrNewerSettingsGiveTheDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    // The explicit length keeps the embedded zero byte, which would otherwise end the data early.
    QTest::newRow("not a settings file") << QByteArray("\x00\xff\xfe garbage [[[ =\n\x01\x02", 20);
    QTest::newRow("a later version") << QByteArray("version=2\n[view]\nscale=db\npalette=magma\n");
    QTest::newRow("no version") << QByteArray("[view]\nscale=db\n");
    // A version-1 file in which every value lies outside its choices, or is not a number at all.
    QTest::newRow("values out of their choices")
        << QByteArray("version=1\n[view]\ngain=3\nfloor=-7\npalette=jet\nbandLow=nan\nbandHigh=5\nfrequencyScale=cubic\n"
                      "sliceHeight=7\n[window]\ngeometry=1, 2, -5, 4\n");
  }

  void damagedOrNewerSettingsGiveTheDefaults() {
    QFETCH(QByteArray, content);
    const spectrum::StoredSettings read = settingsOfFile(content);
    // The test expects each row to fall back to every default: no view choice survives, no window
    // frame, and the default slice height.
    QVERIFY(read.view == spectrum::ViewChoices{});
    QVERIFY(!read.geometry);
    QCOMPARE(read.sliceHeight, spectrum::kDefaultSliceHeight);
    // Restoring those defaults must leave the menu in its initial state.
    form_->restoreSettings(read);
    QVERIFY(menu().choices() == spectrum::ViewChoices{});
  }

  void combosFitTheirLongestItem() {
    for (const spectrum::ItemComboBox* box : {form_->ComboBox1, form_->ComboBox2}) {
      const QFontMetrics metrics = box->fontMetrics();
      for (int i = 0; i < box->count(); ++i) {
        // 20 pixels of room beyond the longest item's text width.
        QVERIFY2(box->width() >= metrics.horizontalAdvance(box->itemText(i)) + 20, qPrintable(box->itemText(i)));
      }
    }
    // The label after the first box must not overlap that box.
    QVERIFY(form_->Label2->x() >= form_->ComboBox1->geometry().right());
  }

  void framesAreKeptInsideTheScreen_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("kept");
    QTest::newRow("inside stays") << QRect(230, 154, 642, 505) << QRect(0, 0, 1600, 1200) << QRect(230, 154, 642, 505);
    // The frame's right end at 230 + 642 = 872 passes 800, so x becomes 800 − 642 = 158. Its
    // bottom at 154 + 505 = 659 passes 600, so y becomes 600 − 505 = 95.
    QTest::newRow("scale factor 2 on 1600 x 1200")
        << QRect(230, 154, 642, 505) << QRect(0, 0, 800, 600) << QRect(158, 95, 642, 505);
    // A frame larger than the screen is cut down to the whole available area.
    QTest::newRow("larger than the screen") << QRect(-50, 10, 900, 700) << QRect(0, 30, 800, 570)
                                            << QRect(0, 30, 800, 570);
    // Only x moves, onto the second screen's left edge at 1920; y at 100 already fits.
    QTest::newRow("off to the left of a second screen")
        << QRect(-700, 100, 600, 400) << QRect(1920, 0, 1280, 1024) << QRect(1920, 100, 600, 400);
  }

  void framesAreKeptInsideTheScreen() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, kept);
    QCOMPARE(spectrum::keptInside(frame, available), kept);
  }

  // Under a window manager the title bar and borders must fit on the screen too: at a scale
  // factor of 2 on a 1600 x 1200 screen the designed window ends at the screen's bottom, frame
  // and all.
  void clientsAreKeptInsideWithTheirFrame_data() {
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("kept");
    // Borders of 4 pixels and a title bar of 28 pixels.
    const QMargins titled(4, 28, 4, 4);
    QTest::newRow("inside stays") << QRect(230, 154, 642, 505) << titled << QRect(0, 0, 1600, 1200)
                                  << QRect(230, 154, 642, 505);
    // With the borders, x + 642 + 4 must stay within 800, so x = 154. And y + 505 + 4 must stay
    // within 600, so y = 91.
    QTest::newRow("scale factor 2 on 1600 x 1200")
        << QRect(230, 154, 642, 505) << titled << QRect(0, 0, 800, 600) << QRect(154, 91, 642, 505);
    // The title bar needs 28 pixels above the client area, so y goes from 10 to 28.
    QTest::newRow("title bar above the screen") << QRect(100, 10, 400, 300) << titled << QRect(0, 0, 800, 600)
                                                << QRect(100, 28, 400, 300);
    // 590 + 28 + 4 = 622 is more than 600, so the height shrinks to 600 − 32 = 568. x goes to 4 so
    // the left border fits.
    QTest::newRow("taller than the screen with its frame")
        << QRect(0, 40, 642, 590) << titled << QRect(0, 0, 800, 600) << QRect(4, 28, 642, 568);
    // With no frame this gives the same placement as keptInside does for the frame itself.
    QTest::newRow("no frame") << QRect(230, 154, 642, 505) << QMargins() << QRect(0, 0, 800, 600)
                              << QRect(158, 95, 642, 505);
  }

  void clientsAreKeptInsideWithTheirFrame() {
    QFETCH(QRect, client);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, kept);
    QCOMPARE(spectrum::clientKeptInside(client, frame, available), kept);
    // The client plus its frame must lie wholly within the available area.
    QVERIFY(available.contains(spectrum::clientKeptInside(client, frame, available).marginsAdded(frame)));
  }
};

QTEST_MAIN(ViewMenuTest)
#include "view_menu_test.moc"
