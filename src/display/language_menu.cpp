/*
 * Adds a language submenu under a separator in the view menu, with two exclusive checkable
 * entries. It keeps two values: the language the window speaks and the one chosen. setSpoken
 * resets both. A pick updates the checks, and shows the restart notice only when it changes the
 * choice to something other than the spoken language.
 */
#include "display/language_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace spectrum {

LanguageMenu::LanguageMenu(QMenu* viewMenu, Dialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {
  viewMenu->addSeparator();
  menu = viewMenu->addMenu(tr("Язык"));
  menu->setObjectName(QStringLiteral("LanguageMenu"));
  auto* group = new QActionGroup(menu);
  // Exclusive grouping means a triggered entry leaves only itself checked; showChosen sets both
  // checks again anyway from chosen_.
  group->setExclusive(true);
  russianAction = menu->addAction(QStringLiteral("Русский"));
  englishAction = menu->addAction(QStringLiteral("English"));
  for (QAction* action : {russianAction, englishAction}) {
    action->setCheckable(true);
    group->addAction(action);
  }
  connect(russianAction, &QAction::triggered, this, [this] { choose(Language::kRussian); });
  connect(englishAction, &QAction::triggered, this, [this] { choose(Language::kEnglish); });
  showChosen();
}

void LanguageMenu::setSpoken(Language language) {
  spoken_ = language;
  chosen_ = language;
  showChosen();
}

void LanguageMenu::choose(Language language) {
  const bool changed = language != chosen_;
  chosen_ = language;
  showChosen();
  // Picking the same entry again, or returning to the spoken language, shows nothing. For example,
  // with Russian spoken, choosing English shows the notice, and then choosing Russian shows none.
  if (changed && chosen_ != spoken_)
    dialogs_.showMessage(tr("Язык сменится при следующем запуске программы.").toStdString());
}

void LanguageMenu::showChosen() {
  russianAction->setChecked(chosen_ == Language::kRussian);
  englishAction->setChecked(chosen_ == Language::kEnglish);
}

}  // namespace spectrum
