#pragma once

#include <QObject>

#include "common/dialogs.h"
#include "display/language.h"

class QAction;
class QMenu;

namespace spectrum {

// «Вид» → «Язык»: «Русский» or «English», each named in its own language so that a user who cannot
// read the other one finds it. The choice is remembered and takes effect at the next start;
// choosing a language other than the one the window speaks tells the user so.
class LanguageMenu : public QObject {
  Q_OBJECT

 public:
  LanguageMenu(QMenu* viewMenu, Dialogs& dialogs, QObject* parent);

  // The language the window speaks, which stands chosen until the user picks another.
  void setSpoken(Language language);
  Language chosen() const { return chosen_; }

  QMenu* menu;
  QAction* russianAction;
  QAction* englishAction;

 private:
  void choose(Language language);
  void showChosen();

  Dialogs& dialogs_;
  Language spoken_ = Language::kRussian;
  Language chosen_ = Language::kRussian;
};

}  // namespace spectrum
