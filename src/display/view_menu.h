#pragma once

#include <QObject>
#include <vector>

#include "view/view_choices.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace spectrum {

// The menu «Вид»: brightness scale, its floor, palette, frequency scale, frequency band and scales. It keeps the
// choices and says when the user changes one; the window asks for the band's frequencies itself.
class ViewMenu : public QObject {
  Q_OBJECT

 public:
  ViewMenu(QMenuBar* bar, QObject* parent);

  const ViewChoices& choices() const { return choices_; }
  // Shows the choices as checked items; emits changed() when they differ from the last.
  void setChoices(const ViewChoices& choices);

  QMenu* menu;
  QMenu* brightnessMenu;  // Яркость
  QMenu* floorMenu;       // Нижний предел
  QMenu* paletteMenu;     // Палитра
  QMenu* frequencyScaleMenu;  // Частотная шкала
  QAction* bandAction;       // Полоса частот…
  QAction* wholeBandAction;  // Вся полоса
  QAction* axesAction;       // Шкалы
  QAction* devicePixelsAction;  // Столбец на точку экрана
  QAction* sliceAction;         // Срез спектра
  std::vector<QAction*> brightnessActions;  // gains 1 .. 16, then the decibel scale
  std::vector<QAction*> floorActions;       // as kLevelFloorsDb
  std::vector<QAction*> paletteActions;     // as kPalettes
  std::vector<QAction*> frequencyScaleActions;  // as kFrequencyScales

 signals:
  void changed();
  void bandRequested();

 private:
  void fromActions();
  void showChoices();

  ViewChoices choices_;
};

}  // namespace spectrum
