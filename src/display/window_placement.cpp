#include "display/window_placement.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>

namespace spectrum {

QRect keptInside(const QRect& frame, const QRect& available) {
  if (available.isEmpty()) return frame;
  QRect kept = frame;
  kept.setWidth(std::min(frame.width(), available.width()));
  kept.setHeight(std::min(frame.height(), available.height()));
  kept.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - kept.width()));
  kept.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - kept.height()));
  return kept;
}

void keepOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect frame = window.frameGeometry();
  const QRect kept = keptInside(frame, screen->availableGeometry());
  if (kept == frame) return;
  // The frame's border and title stay as they are: the client area gives up what the frame must.
  const QSize client = window.size() - (frame.size() - kept.size());
  window.resize(client);
  window.move(kept.topLeft());
}

int fittingWidth(const QComboBox& box, int designedWidth) {
  const QFontMetrics metrics = box.fontMetrics();
  int widest = 0;
  for (int i = 0; i < box.count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(box.itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = box.isEditable();
  const QSize needed =
      box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), &box);
  return std::max(designedWidth, needed.width());
}

}  // namespace spectrum
