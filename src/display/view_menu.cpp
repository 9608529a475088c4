/*
 * Keeps the view menu's checkable items in step with one ViewChoices value, choices_. Item
 * positions link the two: the n-th item of each group stands for the n-th entry of kLevelGains,
 * kLevelFloorsDb, kPalettes or kFrequencyScales, with one extra decibel item after the gains. A
 * triggered item runs fromActions, which reads every check mark into a copy of the choices and
 * hands it to setChoices. setChoices stores it, redraws the marks through showChoices and emits
 * changed() only on a real difference.
 */
#include "display/view_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace spectrum {

namespace {

QString floorText(std::int32_t floorDb) {
  // The floor is stored as negative decibels, and the text shows its magnitude after its own minus
  // sign, so a floor of -100 puts 100 in the label.
  return QCoreApplication::translate("spectrum::ViewMenu", "−%1 дБ").arg(-floorDb);
}

QString paletteText(Palette palette) {
  switch (palette) {
    case Palette::kInverseGrey:
      return QCoreApplication::translate("spectrum::ViewMenu", "Инверсная серая");
    case Palette::kViridis:
      return QStringLiteral("Viridis");
    case Palette::kMagma:
      return QStringLiteral("Magma");
    case Palette::kGrey:
      // kGrey breaks out of the switch, so it and any value the switch does not name share the
      // grey label below.
      break;
  }
  return QCoreApplication::translate("spectrum::ViewMenu", "Серая");
}

// The group belongs to the menu and makes checking one item uncheck the others. The actions keep
// the order of texts, which the index lookups in fromActions and showChoices rely on.
std::vector<QAction*> exclusiveItems(QMenu* menu, const QStringList& texts) {
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  std::vector<QAction*> actions;
  for (const QString& text : texts) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    group->addAction(action);
    actions.push_back(action);
  }
  return actions;
}

}  // namespace

ViewMenu::ViewMenu(QMenuBar* bar, QObject* parent) : QObject(parent) {
  menu = bar->addMenu(tr("Вид"));
  menu->setObjectName(QStringLiteral("ViewMenu"));

  brightnessMenu = menu->addMenu(tr("Яркость"));
  QStringList brightness;
  for (const std::int32_t gain : kLevelGains) {
    brightness.append(gain == 1 ? tr("Линейная") : tr("Линейная ×%1").arg(gain));
  }
  // Added last so its index is kLevelGains.size(), the case that fromActions and showChoices treat
  // as the decibel scale.
  brightness.append(tr("Логарифмическая (дБ)"));
  brightnessActions = exclusiveItems(brightnessMenu, brightness);

  floorMenu = menu->addMenu(tr("Нижний предел"));
  QStringList floors;
  for (const std::int32_t floorDb : kLevelFloorsDb) floors.append(floorText(floorDb));
  floorActions = exclusiveItems(floorMenu, floors);

  paletteMenu = menu->addMenu(tr("Палитра"));
  QStringList palettes;
  for (const Palette palette : kPalettes) palettes.append(paletteText(palette));
  paletteActions = exclusiveItems(paletteMenu, palettes);

  frequencyScaleMenu = menu->addMenu(tr("Частотная шкала"));
  frequencyScaleActions = exclusiveItems(frequencyScaleMenu, {tr("Линейная"), tr("Логарифмическая"), tr("Мел")});

  menu->addSeparator();
  bandAction = menu->addAction(tr("Полоса частот…"));
  wholeBandAction = menu->addAction(tr("Вся полоса"));
  menu->addSeparator();
  axesAction = menu->addAction(tr("Шкалы"));
  axesAction->setCheckable(true);
  devicePixelsAction = menu->addAction(tr("Столбец на точку экрана"));
  devicePixelsAction->setCheckable(true);
  sliceAction = menu->addAction(tr("Срез спектра"));
  sliceAction->setCheckable(true);

  for (const std::vector<QAction*>* actions :
       {&brightnessActions, &floorActions, &paletteActions, &frequencyScaleActions}) {
    for (QAction* action : *actions) connect(action, &QAction::triggered, this, &ViewMenu::fromActions);
  }
  connect(axesAction, &QAction::triggered, this, &ViewMenu::fromActions);
  connect(devicePixelsAction, &QAction::triggered, this, &ViewMenu::fromActions);
  connect(sliceAction, &QAction::triggered, this, &ViewMenu::fromActions);
  connect(bandAction, &QAction::triggered, this, &ViewMenu::bandRequested);
  // Resets only the band to a default-constructed one and keeps every other choice. It goes
  // through setChoices, so changed() follows when the band differed.
  connect(wholeBandAction, &QAction::triggered, this, [this] {
    ViewChoices choices = choices_;
    choices.band = {};
    setChoices(choices);
  });
  // Without this every item would start unchecked until the first setChoices.
  showChoices();
}

void ViewMenu::setChoices(const ViewChoices& choices) {
  // Compared before choices_ is overwritten, since afterwards the two would always be equal.
  const bool differ = !(choices == choices_);
  choices_ = choices;
  // Runs even when nothing changed, so a mark the user toggled is put back to agree with choices_.
  showChoices();
  if (differ) emit changed();
}

void ViewMenu::fromActions() {
  ViewChoices choices = choices_;
  for (std::size_t i = 0; i < brightnessActions.size(); ++i) {
    if (!brightnessActions[i]->isChecked()) continue;
    // Example: with gains 1, 2, 4, a checked item 1 sets the linear scale with gain 2. A checked
    // item 3 sets the decibel scale and leaves the stored gain as it was.
    if (i < kLevelGains.size()) {
      choices.levels.scale = LevelScale::kLinear;
      choices.levels.gain = kLevelGains[i];
    } else {
      choices.levels.scale = LevelScale::kDecibel;
    }
  }
  for (std::size_t i = 0; i < floorActions.size(); ++i) {
    if (floorActions[i]->isChecked()) choices.levels.floorDb = kLevelFloorsDb[i];
  }
  for (std::size_t i = 0; i < paletteActions.size(); ++i) {
    if (paletteActions[i]->isChecked()) choices.palette = kPalettes[i];
  }
  for (std::size_t i = 0; i < frequencyScaleActions.size(); ++i) {
    if (frequencyScaleActions[i]->isChecked()) choices.frequencyScale = kFrequencyScales[i];
  }
  choices.axes = axesAction->isChecked();
  choices.devicePixels = devicePixelsAction->isChecked();
  choices.slice = sliceAction->isChecked();
  setChoices(choices);
}

void ViewMenu::showChoices() {
  const bool decibel = choices_.levels.scale == LevelScale::kDecibel;
  for (std::size_t i = 0; i < brightnessActions.size(); ++i) {
    // On the decibel scale only the last item is checked. On the linear scale only the item whose
    // gain equals the stored gain is checked, so a gain absent from kLevelGains checks none.
    const bool checked = i < kLevelGains.size() ? !decibel && kLevelGains[i] == choices_.levels.gain : decibel;
    brightnessActions[i]->setChecked(checked);
  }
  for (std::size_t i = 0; i < floorActions.size(); ++i) {
    floorActions[i]->setChecked(kLevelFloorsDb[i] == choices_.levels.floorDb);
  }
  // The floor means something on the decibel scale only.
  floorMenu->setEnabled(decibel);
  for (std::size_t i = 0; i < paletteActions.size(); ++i) paletteActions[i]->setChecked(kPalettes[i] == choices_.palette);
  for (std::size_t i = 0; i < frequencyScaleActions.size(); ++i) {
    frequencyScaleActions[i]->setChecked(kFrequencyScales[i] == choices_.frequencyScale);
  }
  wholeBandAction->setEnabled(!choices_.band.whole());
  axesAction->setChecked(choices_.axes);
  devicePixelsAction->setChecked(choices_.devicePixels);
  sliceAction->setChecked(choices_.slice);
}

}  // namespace spectrum
