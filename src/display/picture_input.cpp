#include "display/picture_input.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

namespace spectrum {

PictureInput::PictureInput(QWidget* picture) : QObject(picture), picture_(picture) {
  picture_->setFocusPolicy(Qt::ClickFocus);
  picture_->installEventFilter(this);
}

bool PictureInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != picture_) return false;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Space, and anything with Ctrl or Alt, belong to the window.
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) return false;
    switch (key->key()) {
      case Qt::Key_Left:
        emit stepped(ViewStep::kBack);
        return true;
      case Qt::Key_Right:
        emit stepped(ViewStep::kForward);
        return true;
      case Qt::Key_PageUp:
        emit stepped(ViewStep::kPageBack);
        return true;
      case Qt::Key_PageDown:
        emit stepped(ViewStep::kPageForward);
        return true;
      case Qt::Key_Home:
        emit stepped(ViewStep::kHome);
        return true;
      case Qt::Key_End:
        emit stepped(ViewStep::kEnd);
        return true;
      case Qt::Key_Plus:
      case Qt::Key_Equal:  // "+" without Shift on most layouts
        emit zoomed(-1, picture_->width() / 2);
        return true;
      case Qt::Key_Minus:
        emit zoomed(1, picture_->width() / 2);
        return true;
      default:
        return false;
    }
  }
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Shift + wheel belongs to the frequency band, which the paint box handles itself.
    if ((wheel->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) == Qt::ShiftModifier) return false;
    // Some platforms turn a wheel held with Alt into a horizontal one.
    const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    if ((wheel->modifiers() & Qt::ControlModifier) != 0) {
      if (delta != 0) emit zoomed(delta > 0 ? -1 : 1, static_cast<int>(std::floor(wheel->position().x())));
    } else {
      emit wheeled(delta, (wheel->modifiers() & Qt::AltModifier) != 0);
    }
    wheel->accept();
    return true;
  }
  return false;
}

}  // namespace spectrum
