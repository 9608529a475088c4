/*
 * Filters the paint box's own mouse, key and wheel events and turns them into signals in view
 * pixels, converting each position through the box's columnScale(). Moves and left presses are
 * always consumed. Keys are consumed only when they map to a step or a zoom. Wheel turns are
 * consumed unless Shift comes with Alt or Meta.
 */
#include "display/picture_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "display/paint_box.h"

namespace spectrum {

// The filter's parent is the picture, so the filter is destroyed with it.
PictureInput::PictureInput(PaintBox* picture) : QObject(picture), picture_(picture) {
  picture_->setFocusPolicy(Qt::ClickFocus);
  // The readout follows the pointer with no button held, too.
  picture_->setMouseTracking(true);
  picture_->installEventFilter(this);
}

QPoint PictureInput::viewPixel(QPointF position) const {
  const qreal scale = picture_->columnScale();
  // Floors rather than rounds: at scale 1.5, point x 10.9 gives 16.35, so view column 16.
  return QPoint(static_cast<int>(std::floor(position.x() * scale)), static_cast<int>(std::floor(position.y() * scale)));
}

bool PictureInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != picture_) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      const QPoint at = viewPixel(static_cast<QMouseEvent*>(event)->position());
      emit mouseMoved(at.x(), at.y());
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      // Other buttons are left to the widget.
      if (press->button() != Qt::LeftButton) return false;
      const QPoint at = viewPixel(press->position());
      emit leftPressed(at.x(), at.y());
      return true;
    }
    case QEvent::KeyPress:
      return key(*static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
      return wheel(*static_cast<QWheelEvent*>(event));
    default:
      return false;
  }
}

bool PictureInput::key(const QKeyEvent& event) {
  // Space, and anything with Ctrl or Alt, belong to the window.
  if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) return false;
  switch (event.key()) {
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
      // -1 zooms in, about the centre column of the view.
      emit zoomed(-1, picture_->viewWidth() / 2);
      return true;
    case Qt::Key_Minus:
      emit zoomed(1, picture_->viewWidth() / 2);
      return true;
    default:
      return false;
  }
}

bool PictureInput::wheel(QWheelEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  // Some platforms turn a wheel held with Shift or Alt into a horizontal one.
  const QPoint angle = event.angleDelta();
  // When the vertical angle is zero, the horizontal one stands in.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const QPoint at = viewPixel(event.position());
  // Shift without Ctrl selects the band zoom; Ctrl, with or without Shift, zooms in time.
  if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) == Qt::ShiftModifier) {
    // Shift with Alt or Meta means nothing over the picture: the wheel goes on to the window.
    if (modifiers != Qt::ShiftModifier) return false;
    // 120 is one notch, so a delta of 240 gives 2.0 steps and -120 gives -1.0.
    if (delta != 0) emit shiftWheelTurned(delta / 120.0, at.y());
  } else if ((modifiers & Qt::ControlModifier) != 0) {
    // Only the sign counts: any upward turn zooms in by exactly one step.
    if (delta != 0) emit zoomed(delta > 0 ? -1 : 1, at.x());
  } else {
    // The plain wheel passes its delta unscaled, zero included.
    emit wheeled(delta, (modifiers & Qt::AltModifier) != 0);
  }
  event.accept();
  return true;
}

}  // namespace spectrum
