#pragma once

#include <QObject>

#include "view/view_steps.h"

class QWidget;

namespace spectrum {

// The picture's own keys and wheel. A click gives the picture the keyboard focus; with it there,
// Left and Right step one scroll unit, Page Up and Page Down one view, Home and End go to the
// ends, "+" and "−" zoom about the view's centre. The wheel over the picture moves in time
// (Alt: whole views; Shift + wheel is left to the frequency band) and zooms about the pointer with Ctrl. The picture's Tab order is left as
// it was: it takes the focus by click only.
class PictureInput : public QObject {
  Q_OBJECT

 public:
  explicit PictureInput(QWidget* picture);

 signals:
  void stepped(spectrum::ViewStep step);
  void wheeled(int angleDelta, bool wholeViews);
  // steps < 0 zooms in, > 0 out; x is the view pixel to zoom about.
  void zoomed(int steps, int x);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* picture_;
};

}  // namespace spectrum
