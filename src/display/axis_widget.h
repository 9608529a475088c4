#pragma once

#include <QWidget>
#include <vector>

#include "view/axis_ticks.h"

namespace spectrum {

// A scale beside the picture: the time axis under it or the frequency axis on its left, with
// marks and labels in the window's font. It draws the ticks it is given; the owner works them out.
class AxisWidget : public QWidget {
  Q_OBJECT

 public:
  enum class Side { kBottom, kLeft };
  AxisWidget(Side side, QWidget* parent = nullptr);

  void setTicks(std::vector<AxisTick> ticks);
  const std::vector<AxisTick>& ticks() const { return ticks_; }
  // Pixels its labels keep apart along the axis.
  int labelSpacing() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Side side_;
  std::vector<AxisTick> ticks_;
};

}  // namespace spectrum
