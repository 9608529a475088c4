#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/level_mapping.h"
#include "view/axis_ticks.h"
#include "view/palettes.h"

namespace spectrum {

// The colour bar right of the picture with «Шкалы»: the palette's colours from level 255 at the
// top to 0 at the bottom, as high as the picture, with the level scale's marks beside it and its
// unit (dB or |X|) under it. It draws what it is given; colour_legend.h works out the marks.
class LegendWidget : public QWidget {
  Q_OBJECT

 public:
  explicit LegendWidget(QWidget* parent = nullptr);

  void setLegend(const LevelMapping& levels, Palette palette, int barHeight, const std::string& decimalSeparator);
  const std::vector<AxisTick>& ticks() const { return ticks_; }
  const std::string& unit() const { return unit_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LevelMapping levels_;
  Palette palette_ = Palette::kGrey;
  int barHeight_ = 0;
  std::vector<AxisTick> ticks_;
  std::string unit_;
};

}  // namespace spectrum
