#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>

#include "view/view_steps.h"

class QKeyEvent;
class QWheelEvent;

namespace spectrum {

class PaintBox;

// Everything the user does to the picture with the mouse, the wheel and the keys, reported in
// view pixels: positions are turned from points into view pixels here and nowhere else, so that
// with one view column per device pixel the pointer, the zoom and the marker agree.
//
// A click gives the picture the keyboard focus (it takes the focus by click only, and its Tab
// order is left alone); with it there, Left and Right step one scroll unit, Page Up and Page Down
// one view, Home and End go to the ends, "+" and "−" zoom about the view's centre. The wheel over
// the picture moves in time (Alt: whole views), zooms about the pointer with Ctrl, and narrows or
// widens the frequency band about the pointer with Shift.
class PictureInput : public QObject {
  Q_OBJECT

 public:
  explicit PictureInput(PaintBox* picture);

 signals:
  // The pointer is over view pixel (x, y), with or without a button held.
  void mouseMoved(int x, int y);
  // The left button went down over view pixel (x, y).
  void leftPressed(int x, int y);
  void stepped(spectrum::ViewStep step);
  void wheeled(int angleDelta, bool wholeViews);
  // steps < 0 zooms in, > 0 out; x is the view pixel to zoom about.
  void zoomed(int steps, int x);
  // The wheel turned with Shift held, by steps notches (positive away from the user) over view
  // row y.
  void shiftWheelTurned(double steps, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The view pixel (column, row) under a position in points.
  QPoint viewPixel(QPointF position) const;
  bool key(const QKeyEvent& event);
  bool wheel(QWheelEvent& event);

  PaintBox* picture_;
};

}  // namespace spectrum
