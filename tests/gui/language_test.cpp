// The window's two languages on the real window: Russian as its texts are written, English from the
// translation built into the program, chosen in «Вид» → «Язык» for the next start and remembered.
// In English no Russian text is left in the menus, the controls, the status bar or the boxes, the
// core's messages included.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <optional>

#include "common/translation.h"
#include "display/language.h"
#include "display/language_menu.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "display/view_settings.h"
#include "fixture_files.h"
#include "support/scripted_dialogs.h"
#include "support/wave_bytes.h"
#include "window_test_base.h"

using spectrum::Language;
using spectrum::testing_support::ScriptedDialogs;

// Lets Language be the type of a QTest data column.
Q_DECLARE_METATYPE(spectrum::Language)

namespace {

// Counts as Russian any character in the basic Cyrillic block, U+0400 to U+04FF.
bool hasCyrillic(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

bool hasCyrillic(const std::string& text) { return hasCyrillic(QString::fromStdString(text)); }

// The core's texts that came back from the translation still in Russian, with their contexts.
std::vector<std::string> gRussianLookups;

// Wraps the Qt translation the core uses. Every result that is still in Cyrillic is recorded with
// its context, so a test can list the core's texts that have no English.
std::string watchingTranslator(const char* context, const char* sourceText) {
  std::string text = spectrum::translatedByQt(context, sourceText);
  if (hasCyrillic(text)) gRussianLookups.push_back(std::string(context) + ": " + text);
  return text;
}

// "Menu → item" for every item of the menu and of its submenus.
void collectMenuTexts(const QList<QAction*>& actions, const QString& path, const QAction* skipped, QStringList& texts) {
  for (const QAction* action : actions) {
    if (action == skipped || action->isSeparator()) continue;
    const QString here = path.isEmpty() ? action->text() : path + " → " + action->text();
    texts.append(here);
    if (action->menu() != nullptr) collectMenuTexts(action->menu()->actions(), here, skipped, texts);
  }
}

void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile file(path);
  // When the file cannot be opened, the test fails and this helper returns at once.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

}  // namespace

// language_ holds the application language for as long as a test needs it, and the window must be
// made while it exists.
class LanguageTest : public WindowTestBase {
  Q_OBJECT

 private:
  std::optional<spectrum::ApplicationLanguage> language_;

  // The program as main() starts it: the language first, then the window, then the settings.
  void startIn(Language language) {
    // The language object is made before the window, so the window's texts are built in that
    // language. emplace replaces any earlier one.
    language_.emplace(language);
    makeWindow();
    spectrum::StoredSettings settings;
    settings.language = language;
    // Only the language is restored, so the language menu checks the matching action.
    form_->restoreSettings(settings);
  }

  spectrum::LanguageMenu& languageMenu() const { return *form_->LanguageMenu1; }

  // The texts of the menu bar, the tool panel's labels and the boxes' items.
  QStringList windowTexts() const {
    QStringList texts{form_->windowTitle()};
    // The language's own name is the one text that stays in its language whatever the window's.
    collectMenuTexts(form_->MainMenu1->actions(), QString(), languageMenu().russianAction, texts);
    for (const QLabel* label : form_->findChildren<QLabel*>()) texts.append(label->text());
    for (const QComboBox* box : form_->findChildren<QComboBox*>()) {
      for (int i = 0; i < box->count(); ++i) texts.append(box->itemText(i));
    }
    return texts;
  }

  void moveOverPicture(QPointF position) {
    QMouseEvent move(QEvent::MouseMove, position, form_->PaintBox2->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(form_->PaintBox2, &move);
  }

 private slots:
  void initTestCase() { withoutAudioOutput(); }

  // The window is dropped before the language it was built in. The lookups are global, so they are
  // cleared between tests.
  void cleanup() {
    dropWindow();
    language_.reset();
    gRussianLookups.clear();
  }

  void russianIsTheDefaultAndAnotherChoiceWaitsForTheNextStart() {
    startIn(Language::kRussian);
    QVERIFY(form_->ViewMenu1->menu->actions().contains(languageMenu().menu->menuAction()));
    QCOMPARE(languageMenu().menu->title(), QString("Язык"));
    QCOMPARE(languageMenu().russianAction->text(), QString("Русский"));
    QCOMPARE(languageMenu().englishAction->text(), QString("English"));
    QVERIFY(languageMenu().russianAction->isChecked());
    QCOMPARE(form_->N1->title(), QString("Файл"));

    languageMenu().englishAction->trigger();
    QVERIFY(languageMenu().englishAction->isChecked());
    QVERIFY(!languageMenu().russianAction->isChecked());
    // Choosing English shows exactly one message and records English for the next start.
    QCOMPARE(dialogs_->calls,
             (std::vector<ScriptedDialogs::Call>{{"message", "Язык сменится при следующем запуске программы."}}));
    QCOMPARE(form_->settingsToStore().language, Language::kEnglish);
    // The window itself goes on in Russian until then.
    QCOMPARE(form_->N1->title(), QString("Файл"));

    // Choosing the language spoken takes the change back, with nothing more to say.
    languageMenu().russianAction->trigger();
    // Going back to Russian adds no dialog, so the log still holds the single earlier message.
    QCOMPARE(dialogs_->calls.size(), std::size_t{1});
    QCOMPARE(form_->settingsToStore().language, Language::kRussian);
  }

  void theChoiceIsKeptInTheSettings_data() {
    QTest::addColumn<QString>("stored");  // the value in the store, empty for none
    QTest::addColumn<Language>("read");
    QTest::newRow("English") << "en" << Language::kEnglish;
    QTest::newRow("Russian") << "ru" << Language::kRussian;
    // An empty value and "de", a language with no translation, both read as Russian.
    QTest::newRow("none") << "" << Language::kRussian;
    QTest::newRow("a language there is no translation for") << "de" << Language::kRussian;
  }

  void theChoiceIsKeptInTheSettings() {
    QFETCH(QString, stored);
    QFETCH(Language, read);
    QTemporaryDir dir;
    QSettings store(dir.filePath("settings.ini"), QSettings::IniFormat);
    // The store is given the current settings version, as a store the program wrote would have.
    store.setValue("version", spectrum::kSettingsVersion);
    if (!stored.isEmpty()) store.setValue("view/language", stored);
    QCOMPARE(spectrum::readStoredSettings(store).language, read);

    spectrum::StoredSettings settings;
    settings.language = read;
    spectrum::writeStoredSettings(store, settings);
    // The value written must be the language's own key, and reading it back must give the same
    // language.
    QCOMPARE(store.value("view/language").toString(), spectrum::languageKey(read));
    QCOMPARE(spectrum::readStoredSettings(store).language, read);
  }

  void inEnglishTheWindowShowsNoRussianText() {
    startIn(Language::kEnglish);
    QCOMPARE(form_->windowTitle(), QString("Spectrum Viewer"));
    QCOMPARE(form_->N1->title(), QString("File"));
    QCOMPARE(form_->N2->text(), QString("Open audio file"));
    QCOMPARE(form_->N7->text(), QString("Save image…"));
    QCOMPARE(form_->ViewMenu1->menu->title(), QString("View"));
    QCOMPARE(form_->N6->text(), QString("Go to time…"));
    QCOMPARE(form_->ViewMenu1->floorActions.front()->text(), QString("−60 dB"));
    QCOMPARE(form_->Label1->text(), QString("FFT size"));
    QCOMPARE(form_->Label2->text(), QString("Shift"));
    QCOMPARE(form_->Label3->text(), QString("Zoom"));
    QCOMPARE(form_->ComboBox2->itemText(1), QString("Size/2"));
    QCOMPARE(form_->ComboBox3->itemText(form_->ComboBox3->count() - 1), QString("Whole file"));
    QCOMPARE(languageMenu().menu->title(), QString("Language"));
    QVERIFY(languageMenu().englishAction->isChecked());

    const QStringList texts = windowTexts();
    // This entry is two submenus deep, which shows that the collection reaches nested menus.
    QVERIFY(texts.contains("View → Brightness → Logarithmic (dB)"));
    QStringList russian;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(russian),
                 [](const QString& text) { return hasCyrillic(text); });
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(" | ")));

    languageMenu().russianAction->trigger();
    QCOMPARE(dialogs_->calls, (std::vector<ScriptedDialogs::Call>{
                                  {"message", "The language will change the next time the program starts."}}));
    QCOMPARE(form_->settingsToStore().language, Language::kRussian);
  }

  void inEnglishTheCoreSpeaksEnglishToo() {
    startIn(Language::kEnglish);
    // The translator is watched only from here on, so the lookups recorded are those of the loads
    // and commands that follow.
    spectrum::setTranslator(&watchingTranslator);
    showWindow();

    // A header in no accepted format: the report and the refusal.
    writeBytes(path("stereo.wav"), spectrum::testing_support::waveOfSamples(std::vector<std::int16_t>(64, 5), 8000, 2));
    openWave(path("stereo.wav"));
    const std::vector<std::string> refusal = dialogs_->texts("message");
    QCOMPARE(refusal.size(), std::size_t{1});
    QVERIFY(
        refusal.front().starts_with("Tag1=RIFF\rTag2=WAVE\rTag3=fmt \rTag4=data\rChannels=2\rBits=16\r"
                                    "Sampling rate=8000\rDuration (s)="));
    QVERIFY(refusal.front().ends_with("\rThe file is not in a suitable format!"));

    // A recording shown, then the readout under the pointer.
    writeWave(path("signal.wav"), uniformColumnSignal(8, 512), 8000);
    openWave(path("signal.wav"));
    QTRY_VERIFY(form_->viewComplete());
    // At x 125 only the time and frequency panels are checked.
    moveOverPicture(QPointF(125, 0));
    QCOMPARE(form_->StatusBar1->panelText(spectrum::StatusBar::kTimePanel), QString("Time: 8 s"));
    QCOMPARE(form_->StatusBar1->panelText(spectrum::StatusBar::kFrequencyPanel), QString("Frequency: 4000 Hz"));
    // Over the recording's frames, with the marker set: the cell and the differences too.
    QTest::mouseClick(form_->PaintBox2, Qt::LeftButton, Qt::NoModifier, QPoint(1, 50));
    moveOverPicture(QPointF(5, 10));
    // QTRY is used because the level readout may appear only after the window has handled its
    // pending work.
    QTRY_VERIFY(form_->StatusBar1->panelText(spectrum::StatusBar::kLevelPanel).contains(" dB) · frame 5 · bin "));
    QVERIFY(form_->StatusBar1->panelText(spectrum::StatusBar::kLevelPanel).startsWith("Level: "));
    QVERIFY(form_->StatusBar1->panelText(spectrum::StatusBar::kMarkerPanel).contains(" s · Δf = "));
    QVERIFY(form_->StatusBar1->panelText(spectrum::StatusBar::kMarkerPanel).endsWith(" Hz"));
    QStringList panels;
    for (int panel = 0; panel < spectrum::StatusBar::kPanelCount; ++panel)
      panels.append(form_->StatusBar1->panelText(panel));
    QVERIFY2(!hasCyrillic(panels.join(" | ")), qPrintable(panels.join(" | ")));

    // The core's questions and refusals.
    dialogs_->inputAnswers.push_back("abc");
    // "abc" is not a number of seconds, so «Go to time» refuses it with an error.
    form_->N6->trigger();
    QCOMPARE(dialogs_->calls.back(), (ScriptedDialogs::Call{"error", "“abc” is not a number of seconds!"}));
    // The image choice is cancelled. Its logged text ends with the default choice, 0, the visible
    // part.
    dialogs_->itemAnswers.push_back(std::nullopt);
    form_->N7->trigger();
    QCOMPARE(dialogs_->calls.back(),
             (ScriptedDialogs::Call{"choose",
                                    "Save image | What to save: | The visible part / The whole recording / "
                                    "A time range… | 0"}));
    writeStereoFlac(path("stereo.flac"), std::vector<std::int16_t>(64, 7), std::vector<std::int16_t>(64, 8), 8000);
    dialogs_->fileAnswers.push_back(path("stereo.flac").toStdString());
    // The channel choice is cancelled. Its default, 2, is the mean of all channels.
    dialogs_->itemAnswers.push_back(std::nullopt);
    form_->N4->trigger();
    QCOMPARE(dialogs_->calls.back(),
             (ScriptedDialogs::Call{"choose",
                                    "Choose a channel | Channels in the file: 2. Show: | Channel 1 / Channel 2 / "
                                    "Mean of all channels | 2"}));
    writeRaw(path("signal.dat"), std::vector<std::int16_t>(64, 3));
    dialogs_->fileAnswers.push_back(path("signal.dat").toStdString());
    // The rate prompt is cancelled, so only its text is checked.
    dialogs_->inputAnswers.push_back(std::nullopt);
    form_->N3->trigger();
    QCOMPARE(dialogs_->calls.back(), (ScriptedDialogs::Call{"input", "Enter the sampling rate | Rate (Hz) | 48000"}));
    // Saving the visible part into a folder that does not exist gives the "no such folder" error.
    dialogs_->itemAnswers.push_back(0);
    dialogs_->saveAnswers.push_back(path("missing-folder/x.png").toStdString());
    form_->N7->trigger();
    QVERIFY(dialogs_->calls.back().text.starts_with("Could not create the file “"));
    QVERIFY(dialogs_->calls.back().text.ends_with("”: there is no such folder."));

    QStringList russian;
    // Any dialog text with Cyrillic, and any lookup the watcher recorded, fails the test, and all
    // of them are listed in the failure message.
    for (const ScriptedDialogs::Call& call : dialogs_->calls) {
      if (hasCyrillic(call.text)) russian.append(QString::fromStdString(call.kind + ": " + call.text));
    }
    for (const std::string& lookup : gRussianLookups) russian.append(QString::fromStdString(lookup));
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(" | ")));
  }

  // The language lasts as long as its object: the next window is Russian again, and so is the core.
  void russianReturnsWhenTheEnglishLanguageGoes() {
    // The core's translation follows the lifetime of the language object: English while it exists,
    // Russian again once it is reset.
    language_.emplace(Language::kEnglish);
    QCOMPARE(spectrum::translate("Readout", "Время: "), std::string("Time: "));
    language_.reset();
    QCOMPARE(spectrum::translate("Readout", "Время: "), std::string("Время: "));
    // A window made after the English object is gone has Russian texts again.
    makeWindow();
    QCOMPARE(form_->N1->title(), QString("Файл"));
    QCOMPARE(form_->Label1->text(), QString("Размер FFT"));
  }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
