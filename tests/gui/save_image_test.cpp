// «Файл → Сохранить изображение…» on the real window: the view as the paint box shows it, the
// whole recording or a range as the renderer writes it, Cancel, and failures that change nothing.
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <memory>

#include "analysis/spectrogram_builder.h"
#include "analysis/tile_cache.h"
#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/view_menu.h"
#include "export/look_image.h"
#include "fixture_files.h"
#include "signal/signal_store.h"
#include "support/scripted_dialogs.h"
#include "support/store_differences.h"
#include "view/palettes.h"
#include "view/zoom_level.h"
#include "window_test_base.h"

using spectrum::Palette;
using spectrum::ViewChoices;

// Registering ViewChoices as a metatype lets it be a QTest data column and be fetched with QFETCH
// in the data-driven tests below.
Q_DECLARE_METATYPE(spectrum::ViewChoices)

namespace {

// One second at 48 kHz of a chirp and noise, so that every column and row has its own levels.
std::vector<std::int16_t> chirp() {
  std::vector<std::int16_t> samples(48000);
  // The noise is a 32-bit linear congruential sequence from a fixed seed, so each run writes the
  // same samples; the multiply and add wrap modulo 2^32 because the type is unsigned.
  std::uint32_t noise = 2024;
  for (std::size_t n = 0; n < samples.size(); ++n) {
    noise = noise * 1103515245u + 12345u;
    // The phase is 2π(200 + 6000t)t, so the instantaneous frequency is 200 + 12000t: from 200 Hz
    // at the start to 12200 Hz at one second.
    const double t = static_cast<double>(n) / 48000;
    // noise >> 24 keeps the top 8 bits, 0..255, and minus 128 centres them on -128..127; with the
    // chirp's 8000 the sum stays well inside the int16 range.
    samples[n] = static_cast<std::int16_t>(
        std::lround(8000 * std::sin(2 * M_PI * (200 + 6000 * t) * t) + static_cast<double>(noise >> 24) - 128));
  }
  return samples;
}

// Each case starts from default ViewChoices and sets only what it varies: decibels switches the
// levels to the decibel scale with the values 1 and -100, band and axes are copied as given.
ViewChoices look(Palette palette, bool decibels = false, spectrum::FrequencyBand band = {}, bool axes = false) {
  ViewChoices choices;
  choices.palette = palette;
  choices.axes = axes;
  if (decibels) choices.levels = {spectrum::LevelScale::kDecibel, 1, -100};
  choices.band = band;
  return choices;
}

}  // namespace

// Drives «Сохранить изображение» on a real window whose dialogs answer from a script, and compares
// the written PNG with the paint box's grab or with the renderer's whole image.
class SaveImageTest : public WindowTestBase {
  Q_OBJECT

 private:
  // Pending events are processed first so queued analysis can start; then the test waits for
  // viewComplete and repaints at once, so a later grab shows finished columns rather than stale
  // ones.
  void settle() {
    QCoreApplication::processEvents();
    QTRY_VERIFY(form_->viewComplete());
    form_->PaintBox2->repaint();
  }

  // The dialog log is cleared after opening and setting the look, so each test's log comparison
  // sees only the save conversation.
  void showRecording(const ViewChoices& choices) {
    showWindow();
    writeWave(path("chirp.wav"), chirp(), 48000);
    openWave(path("chirp.wav"));
    form_->ViewMenu1->setChoices(choices);
    dialogs_->calls.clear();
    settle();
  }

  // Answers «Что сохранить» with item (and the range's two times) and the save dialog with name.
  void save(int item, const QString& name, const std::vector<std::string>& times = {}) {
    // Answers are queued before the action fires because the scripted dialogs consume them in
    // order: the item, then, for a range, the two times, then the file name.
    dialogs_->itemAnswers.push_back(item);
    for (const std::string& time : times) dialogs_->inputAnswers.push_back(time);
    dialogs_->saveAnswers.push_back(name.toStdString());
    form_->N7->trigger();
  }

  // Hidden files are listed too, so a leftover temporary file from the save would fail the folder
  // comparisons.
  QStringList filesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

 private slots:
  void initTestCase() { withoutAudioOutput(); }
  void init() { makeWindow(); }
  void cleanup() { dropWindow(); }

  void nothingWithoutASignal() {
    // With no recording loaded, triggering the action must open no dialog at all.
    form_->N7->trigger();
    QVERIFY(dialogs_->calls.empty());
  }

  void theViewIsWhatThePaintBoxShows_data() {
    QTest::addColumn<ViewChoices>("choices");
    QTest::addColumn<int>("zoomItem");
    QTest::addColumn<bool>("marker");
    const int oneToOne = spectrum::kOneToOneItem;
    QTest::newRow("grey") << look(Palette::kGrey) << oneToOne << false;
    QTest::newRow("viridis, white past the end") << look(Palette::kViridis) << oneToOne << false;
    QTest::newRow("inverse grey, dB, a band, x2") << look(Palette::kInverseGrey, true, {1000, 8000}) << 2 << false;
    QTest::newRow("magma, 1:2") << look(Palette::kMagma) << oneToOne + 1 << false;
    QTest::newRow("viridis with the scales") << look(Palette::kViridis, false, {}, true) << oneToOne << false;
    QTest::newRow("grey with the scales, 1:4") << look(Palette::kGrey, false, {}, true) << oneToOne + 2 << false;
    QTest::newRow("grey with a marker") << look(Palette::kGrey) << oneToOne << true;
    QTest::newRow("magma with the scales and a marker, x2") << look(Palette::kMagma, false, {}, true) << 2 << true;
  }

  void theViewIsWhatThePaintBoxShows() {
    QFETCH(ViewChoices, choices);
    QFETCH(int, zoomItem);
    QFETCH(bool, marker);
    showRecording(choices);
    pick(form_->ComboBox3, zoomItem);
    settle();
    if (marker) {
      // A left click sets the marker; the repaint puts its cross into the grabbed picture, so the
      // saved view must show it too.
      QTest::mouseClick(form_->PaintBox2, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
      QVERIFY(form_->PaintBox2->marker());
      form_->PaintBox2->repaint();
    }
    save(0, path("view.png"));
    // The save dialog's suggested name is the recording's base name with .png, and the item list
    // starts at its default, 0.
    QCOMPARE(dialogs_->log(),
             (std::vector<std::string>{"choose: Сохранить изображение | Что сохранить: | Видимую часть / Всю запись / "
                                       "Отрезок времени… | 0",
                                       "chooseSaveFile: Сохранить изображение | Изображения PNG (*.png) | chirp.png"}));
    QImage saved(path("view.png"));
    QVERIFY(!saved.isNull());
    const QImage shown = form_->PaintBox2->grab().toImage();
    // A device pixel ratio of 1 makes the grab's pixels the widget's pixels, so it can be compared
    // with the file pixel for pixel.
    QCOMPARE(shown.devicePixelRatio(), 1.0);
    if (choices.axes) {
      // The renderer's scales on the left and underneath (tick, gap, a 7-pixel line of labels, gap)
      // and its colour bar on the right: the picture is found after the frequency labels.
      QVERIFY(saved.width() > shown.width() + 40);
      // 15 extra rows are the time scale underneath; the width gains the frequency scale on the
      // left and the colour bar on the right.
      QCOMPARE(saved.height(), shown.height() + 15);
      const QImage expected = shown.convertToFormat(QImage::Format_RGB32);
      const QImage framed = saved.convertToFormat(QImage::Format_RGB32);
      int left = 0;
      // Slides a window of the view's size along the top edge until it matches the grab exactly;
      // if nothing matches, left runs past the last start and the copy below cannot equal the
      // grab.
      while (left + shown.width() <= framed.width() &&
             framed.copy(left, 0, shown.width(), shown.height()) != expected) {
        ++left;
      }
      // Both margins must exceed 20 pixels, so the match lies between the frequency labels and the
      // colour bar rather than at either edge.
      QVERIFY(left > 20);
      QVERIFY(framed.width() - left - shown.width() > 20);
      saved = saved.copy(left, 0, shown.width(), shown.height());
    }
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(filesIn(dir_->path()), (QStringList{"chirp.wav", "view.png"}));
  }

  // Saved at once after another transform size and shift: the view's columns are waited for, not
  // saved as placeholders.
  void theViewWaitsForItsColumns() {
    showRecording(look(Palette::kViridis));
    // Index 6 in both boxes gives 4096 points and a shift of 64 frames per transform; the changed
    // signal is emitted by hand once both are set.
    form_->ComboBox1->setItemIndex(6);  // 4096 points, 64 frames to a transform: a screenful takes a while
    form_->ComboBox2->setItemIndex(6);
    emit form_->ComboBox1->changed();
    save(0, path("view.png"));
    // Checked straight after save returns, with no settle: the save itself has to wait for the
    // columns.
    QVERIFY(form_->viewComplete());
    const QImage shown = form_->PaintBox2->grab().toImage();
    QCOMPARE(QImage(path("view.png")).convertToFormat(QImage::Format_RGB32),
             shown.convertToFormat(QImage::Format_RGB32));
  }

  // Against the renderer's whole image in the same look, cut to the columns: 94 columns of 512
  // points; 0.25 s .. 0.5 s are the frames starting at samples 24 * 512 .. 46 * 512.
  void wholeAndRangeAreTheRenderersColumns_data() {
    QTest::addColumn<ViewChoices>("choices");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");
    QTest::newRow("whole, grey") << look(Palette::kGrey) << 1 << 0 << 94;
    // 0.25 s is sample 12000 and 0.5 s is sample 24000; the frames starting inside are 24 * 512 =
    // 12288 through 46 * 512 = 23552, so the range is columns 24 to 47 exclusive, 23 columns wide.
    QTest::newRow("range, viridis, dB, a band") << look(Palette::kViridis, true, {1000, 8000}) << 2 << 24 << 47;
    QTest::newRow("range, inverse grey") << look(Palette::kInverseGrey) << 2 << 24 << 47;
  }

  void wholeAndRangeAreTheRenderersColumns() {
    QFETCH(ViewChoices, choices);
    QFETCH(int, item);
    QFETCH(int, first);
    QFETCH(int, end);
    showRecording(choices);
    save(item, path("columns.png"), {"0.25", "0.5"});
    QCOMPARE(dialogs_->texts("error"), std::vector<std::string>{});
    const QImage saved = QImage(path("columns.png")).convertToFormat(QImage::Format_RGB32);
    // The reference is the renderer's grey image for the same store, analysis settings and look;
    // each of its levels is looked up in the palette's colour table.
    const spectrum::GreyImage whole = spectrum::wholeImageInLook(*store_, spectrum::analysisSettingsOf(*store_),
                                                                 choices, spectrum::defaultTileCacheBytes());
    QCOMPARE(saved.width(), end - first);
    QCOMPARE(saved.height(), whole.height());
    const spectrum::ColourTable& colours = spectrum::colourTable(choices.palette);
    for (int y = 0; y < saved.height(); ++y) {
      for (int x = 0; x < saved.width(); ++x) {
        const std::uint32_t colour = colours[whole.pixel(first + x, y)];
        // The mask drops the alpha byte, since the colour table holds RGB only.
        if ((saved.pixel(x, y) & 0xffffffu) != colour) QFAIL(qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
      }
    }
  }

  void cancelLeavesNoFile_data() {
    QTest::addColumn<int>("item");
    QTest::newRow("the view") << 0;
    QTest::newRow("the whole recording") << 1;
  }

  void cancelLeavesNoFile() {
    QFETCH(int, item);
    showRecording(look(Palette::kMagma));
    dialogs_->cancelAt = 1;
    save(item, path("cancelled.png"));
    // A cancelled save must show no error and leave only the recording in the folder.
    QCOMPARE(dialogs_->texts("error"), std::vector<std::string>{});
    QCOMPARE(filesIn(dir_->path()), QStringList{"chirp.wav"});
  }

  // CI runs as root, whom permission bits do not stop: there /proc stands for a folder no one may
  // write in.
  void failuresChangeNothing_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("folder");
    QTest::newRow("a missing folder, the view") << 0 << "missing";
    QTest::newRow("a read-only folder, the whole recording") << 1 << "read-only";
  }

  void failuresChangeNothing() {
    QFETCH(int, item);
    QFETCH(QString, folder);
    showRecording(look(Palette::kGrey));
    // Zoom item 0 is x8, wide enough to scroll, so a failure can be shown to leave scroll position
    // 7 in place.
    pick(form_->ComboBox3, 0);  // x8, so that the view scrolls
    form_->ScrollBar1->setValue(7);
    settle();
    QString target = path(folder);
    if (folder == "read-only") {
      QVERIFY(QDir().mkdir(target));
      // Read and execute for the owner only: the folder can be listed but no file created in it.
      QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
      // Root ignores permission bits, so there /proc serves as the folder that refuses new files.
      if (geteuid() == 0) target = "/proc";
    }
    // A copy of the store taken before the save; storeDifferences must find nothing changed after
    // the failure.
    const spectrum::SignalStore before = *store_;
    save(item, target + "/out.png");
    const std::vector<std::string> errors = dialogs_->texts("error");
    QCOMPARE(errors.size(), std::size_t{1});
    // The single error names the full target path; the text after the colon is the system's reason
    // and is not checked.
    QVERIFY2(errors[0].starts_with("Не удалось создать файл «" + (target + "/out.png").toStdString() + "»: "),
             errors[0].c_str());
    QCOMPARE(filesIn(dir_->path()), QStringList{"chirp.wav"});
    if (folder == "read-only") QCOMPARE(filesIn(path(folder)), QStringList{});
    QCOMPARE(spectrum::testing_support::storeDifferences(*store_, before), std::string());
    QCOMPARE(form_->ScrollBar1->value(), 7);
    QVERIFY(form_->viewComplete());
    // Write permission is given back so the temporary folder can be removed after the test.
    QFile::setPermissions(path(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

QTEST_MAIN(SaveImageTest)
#include "save_image_test.moc"
