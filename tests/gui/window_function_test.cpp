#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <array>
#include <vector>

#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/status_bar.h"
#include "analysis/window_table.h"
#include "display/view_settings.h"
#include "fixture_files.h"
#include "view/level_readout.h"
#include "window_test_base.h"

using spectrum::StatusBar;
using spectrum::WindowFunction;

namespace {

constexpr int kRate = 8000;
constexpr int kFrames = 400;
constexpr int kToneBin = 128;  // a quarter of the sampling rate at 512 points: samples 0, A, 0, −A

// Every frame carries the tone at amplitude 300, frame 13 at 200: its magnitude in its bin is
// exactly half of that in every window.
int amplitudeOf(int frame) { return frame == 13 ? 200 : 300; }

std::vector<std::int16_t> toneFrames() { return quarterRateToneFrames(kFrames, amplitudeOf); }

}  // namespace

class WindowFunctionTest : public WindowTestBase {
  Q_OBJECT

 private:
  // The tone frames at 512 points, Размер, in a picture 512 view rows high.
  void openTone() {
    openInTallPicture(toneFrames(), kRate);
    dialogs_->calls.clear();
  }

  // A view row that shows the bin.
  static int rowOfBin(int bin) {
    int y = 0;
    while (spectrum::spectrogramRowAt(y, 512, {}, 256) != 256 - bin) ++y;
    return y;
  }

  void moveTo(int x, int y) {
    const QPointF at(x, y);
    QMouseEvent move(QEvent::MouseMove, at, form_->PaintBox2->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(form_->PaintBox2, &move);
  }

 private slots:
  void initTestCase() { withoutAudioOutput(); }
  void init() { makeWindow(); }
  void cleanup() { dropWindow(); }

  // «Окно» stands after «Сдвиг», the zoom's label and box after it, all of them within the
  // window's designed width, each box as wide as its longest item.
  void theWindowBoxStandsAfterTheShiftBox() {
    QCOMPARE(form_->Label4->text(), QString("Окно"));
    const QStringList items{"Прямоугольное", "Ханна", "Хэмминга", "Блэкмана", "Блэкмана–Харриса", "С плоской вершиной"};
    QCOMPARE(form_->ComboBox4->count(), int(items.size()));
    for (int i = 0; i < items.size(); ++i) QCOMPARE(form_->ComboBox4->itemText(i), items[i]);
    QCOMPARE(form_->ComboBox4->currentText(), QString("Прямоугольное"));
    QVERIFY(!form_->ComboBox4->isEditable());
    showWindow();
    QCOMPARE(form_->width(), 642);
    QVERIFY(form_->Label4->x() > form_->ComboBox2->geometry().right());
    QVERIFY(form_->ComboBox4->x() > form_->Label4->geometry().right());
    QVERIFY(form_->Label3->x() > form_->ComboBox4->geometry().right());
    QVERIFY(form_->ComboBox3->x() > form_->Label3->geometry().right());
    QVERIFY(form_->ComboBox3->geometry().right() < form_->Panel3->width());
    const QFontMetrics metrics = form_->ComboBox4->fontMetrics();
    for (const QString& item : items) QVERIFY2(form_->ComboBox4->width() >= metrics.horizontalAdvance(item) + 20, qPrintable(item));
    QCOMPARE(store_->window, WindowFunction::kRect);
  }

  // A window choice recomputes the picture and the level panel with it: a tone on a bin keeps its
  // magnitude in every window, while the window spreads it into the neighbouring bins.
  void aWindowChangeRecomputesThePictureAndTheLevels_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("bin");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::newRow("Прямоугольное, the tone's bin") << 0 << kToneBin << 50
                                                   << "Уровень: 50 · |X| = 100,0 (−44,3 дБ) · кадр 13 · бин 128";
    QTest::newRow("Прямоугольное, the next bin") << 0 << kToneBin - 1 << 0 << "Уровень: 0";
    QTest::newRow("Ханна, the tone's bin") << 1 << kToneBin << 50 << "Уровень: 50 · |X| = 100,0 (−44,3 дБ) · кадр 13 · бин 128";
    QTest::newRow("Ханна, the next bin: a quarter of the amplitude")
        << 1 << kToneBin - 1 << 25 << "Уровень: 25 · |X| = 50,0 (−50,3 дБ) · кадр 13 · бин 127";
    QTest::newRow("С плоской вершиной, the next bin")
        << 5 << kToneBin + 1 << 48 << "Уровень: 48 · |X| = 96,6 (−44,6 дБ) · кадр 13 · бин 129";
  }
  void aWindowChangeRecomputesThePictureAndTheLevels() {
    QFETCH(int, item);
    QFETCH(int, bin);
    QFETCH(int, level);
    QFETCH(QString, text);
    openTone();
    form_->ComboBox4->setCurrentIndex(item);
    waitForView();
    QCOMPARE(store_->window, *spectrum::windowAtIndex(item));
    const int y = rowOfBin(bin);
    QCOMPARE(int(store_->viewImage.pixel(13, y)), level);
    moveTo(13, y);
    QTRY_VERIFY2(form_->StatusBar1->panelText(StatusBar::kLevelPanel).replace('.', ',').startsWith(text),
                 qPrintable(form_->StatusBar1->panelText(StatusBar::kLevelPanel)));
    QVERIFY(dialogs_->calls.empty());
  }

  // Back to the rectangular window, the picture is the one first shown, bit for bit.
  void theRectangularWindowGivesThePictureBack() {
    openTone();
    const spectrum::GreyImage first = store_->viewImage;
    form_->ComboBox4->setCurrentIndex(4);
    waitForView();
    QVERIFY(!(store_->viewImage == first));
    form_->ComboBox4->setCurrentIndex(0);
    waitForView();
    QVERIFY(store_->viewImage == first);
  }

  void theWindowIsRemembered_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("item");
    QTest::newRow("blackman-harris") << QByteArray("version=1\n[analysis]\nwindow=blackman-harris\n") << 4;
    QTest::newRow("flat-top") << QByteArray("version=1\n[analysis]\nwindow=flat-top\n") << 5;
    QTest::newRow("none stored") << QByteArray("version=1\n") << 0;
    QTest::newRow("not one of the windows") << QByteArray("version=1\n[analysis]\nwindow=kaiser\n") << 0;
    QTest::newRow("a name in capitals") << QByteArray("version=1\n[analysis]\nwindow=Hann\n") << 0;
  }
  void theWindowIsRemembered() {
    QFETCH(QByteArray, content);
    QFETCH(int, item);
    const spectrum::StoredSettings read = settingsOfFile(content);
    QCOMPARE(read.window, *spectrum::windowAtIndex(item));
    form_->restoreSettings(read);
    QCOMPARE(form_->ComboBox4->currentIndex(), item);

    // What the window stores reads back as the same choice.
    form_->ComboBox4->setCurrentIndex(2);
    QSettings written(path("written.ini"), QSettings::IniFormat);
    spectrum::writeStoredSettings(written, form_->settingsToStore());
    QCOMPARE(spectrum::readStoredSettings(written).window, WindowFunction::kHamming);
  }
};

QTEST_MAIN(WindowFunctionTest)
#include "window_function_test.moc"
