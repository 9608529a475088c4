#include "display/status_bar.h"

#include <QLabel>

namespace spectrum {

namespace {
constexpr int kInitialPanelWidth = 50;
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  for (QLabel*& panel : panels_) {
    panel = new QLabel(this);
    panel->setFixedWidth(kInitialPanelWidth);
    addWidget(panel);
  }
}

void StatusBar::setPanel(int index, int width, const QString& text) {
  QLabel* panel = panels_.at(static_cast<std::size_t>(index));
  if (panel->maximumWidth() != width) panel->setFixedWidth(width);
  if (panel->text() != text) panel->setText(text);
}

int StatusBar::panelWidth(int index) const { return panels_.at(static_cast<std::size_t>(index))->maximumWidth(); }

QString StatusBar::panelText(int index) const { return panels_.at(static_cast<std::size_t>(index))->text(); }

}  // namespace spectrum
