#pragma once

#include <QString>
#include <QTranslator>
#include <optional>
#include <string>

namespace spectrum {

// The languages the window speaks. Its texts are written in Russian; English comes from the
// translation built into the program.
enum class Language { kRussian, kEnglish };

// A language's name in the settings ("ru", "en"), and back; nothing for a name of no language.
QString languageKey(Language language);
std::optional<Language> languageOfKey(const QString& key);

// The core's translator (common/translation.h) for a window: Qt's translation of the text in its
// context.
std::string translatedByQt(const char* context, const char* sourceText);

// Makes the program speak language while it lives: the window's texts made from then on, Qt's own
// dialogs and buttons (where Qt's translations are installed) and the core's messages. A window
// takes its texts as it is built, so this comes first.
class ApplicationLanguage {
 public:
  explicit ApplicationLanguage(Language language);
  ~ApplicationLanguage();
  ApplicationLanguage(const ApplicationLanguage&) = delete;
  ApplicationLanguage& operator=(const ApplicationLanguage&) = delete;

 private:
  QTranslator program_;
  QTranslator qt_;
  bool programInstalled_ = false;
  bool qtInstalled_ = false;
};

}  // namespace spectrum
