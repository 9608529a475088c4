#include "display/status_bar.h"

#include <QLabel>
#include <algorithm>

namespace spectrum {

namespace {
constexpr int kInitialPanelWidth = 50;
}

// The first panel keeps exactly the width it is given, unless its text needs more. The others take it as their least width and
// grow to show their whole text, so a long frequency such as "Частота: 22050 Гц" is never cut; the
// last one reaches to the bar's right end, as a status bar's last part does.
StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    panels_[i] = new QLabel(this);
    addWidget(panels_[i], isLast(i) ? 1 : 0);
    setWidth(i, kInitialPanelWidth);
  }
}

bool StatusBar::isLast(std::size_t index) const { return index + 1 == panels_.size(); }

void StatusBar::setWidth(std::size_t index, int width) {
  QLabel* panel = panels_.at(index);
  if (index == 0) {
    panel->setFixedWidth(width);
  } else {
    panel->setMinimumWidth(width);
  }
}

void StatusBar::setPanel(int index, int width, const QString& text) {
  const auto i = static_cast<std::size_t>(index);
  QLabel* panel = panels_.at(i);
  if (panel->text() != text) panel->setText(text);
  // The first panel, too, grows to show its whole text (the times of long recordings).
  // (A fixed-width label's size hint is its width, so the text is measured itself.)
  if (i == 0) {
    const QMargins margins = panel->contentsMargins();
    width = std::max(width, panel->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() +
                                2 * panel->margin() + 1);
  }
  if (panelWidth(index) != width) setWidth(i, width);
}

int StatusBar::panelWidth(int index) const { return panels_.at(static_cast<std::size_t>(index))->minimumWidth(); }

QString StatusBar::panelText(int index) const { return panels_.at(static_cast<std::size_t>(index))->text(); }

}  // namespace spectrum
