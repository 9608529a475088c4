#include "display/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "common/translation.h"

namespace spectrum {

QString languageKey(Language language) {
  return language == Language::kEnglish ? QStringLiteral("en") : QStringLiteral("ru");
}

std::optional<Language> languageOfKey(const QString& key) {
  if (key == QStringLiteral("ru")) return Language::kRussian;
  if (key == QStringLiteral("en")) return Language::kEnglish;
  return std::nullopt;
}

std::string translatedByQt(const char* context, const char* sourceText) {
  return QCoreApplication::translate(context, sourceText).toStdString();
}

ApplicationLanguage::ApplicationLanguage(Language language) {
  if (language == Language::kEnglish) {
    // Qt's own texts are English already.
    programInstalled_ =
        program_.load(QStringLiteral(":/i18n/spectrum_viewer_en.qm")) && QCoreApplication::installTranslator(&program_);
    if (programInstalled_) setTranslator(&translatedByQt);
    return;
  }
  // The window's texts are Russian as written; Qt's dialogs and buttons (open dialog, OK, Cancel)
  // are made to match, whatever the system's language.
  qtInstalled_ = qt_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                 QCoreApplication::installTranslator(&qt_);
}

ApplicationLanguage::~ApplicationLanguage() {
  if (programInstalled_) {
    setTranslator(nullptr);
    QCoreApplication::removeTranslator(&program_);
  }
  if (qtInstalled_) QCoreApplication::removeTranslator(&qt_);
}

}  // namespace spectrum
