/*
 * Paints a vertical colour bar with level marks and a unit caption, built from the level mapping
 * and palette passed to setLegend. setLegend works out the ticks and unit first and stores
 * everything. It repaints only if something differs, so repeated calls with the same inputs cost
 * nothing. The bar is drawn one pixel row at a time, each row in the palette entry legendLevelAt
 * picks for it.
 */
#include "display/legend_widget.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "view/colour_legend.h"

namespace spectrum {

namespace {

constexpr int kGap = 2;
// The bar starts two gaps from the left edge; marks and labels follow its right side.
constexpr int kBarLeft = 2 * kGap;
constexpr int kBarWidth = 10;
constexpr int kTickLength = 4;

}  // namespace

LegendWidget::LegendWidget(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void LegendWidget::setLegend(const LevelMapping& levels, Palette palette, int barHeight,
                             const std::string& decimalSeparator) {
  std::vector<AxisTick> ticks =
      legendTicks(levels, barHeight, 2 * QFontMetrics(font()).height(), decimalSeparator);
  std::string unit = legendUnit(levels);
  // The new ticks and unit are compared too, because a change of decimal separator or font alters
  // them while the mapping stays equal.
  if (levels == levels_ && palette == palette_ && barHeight == barHeight_ && ticks == ticks_ && unit == unit_) return;
  levels_ = levels;
  palette_ = palette;
  barHeight_ = barHeight;
  ticks_ = std::move(ticks);
  unit_ = std::move(unit);
  update();
}

QSize LegendWidget::sizeHint() const {
  const QFontMetrics metrics(font());
  // Room for the widest label either scale writes.
  const int widest = std::max(metrics.horizontalAdvance(QStringLiteral("−120")), metrics.horizontalAdvance(QStringLiteral("500")));
  return {kBarLeft + kBarWidth + kTickLength + kGap + widest + kGap, 0};
}

void LegendWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  // Before any legend is set, or with a zero height, only the background is painted.
  if (barHeight_ <= 0) return;
  const ColourTable& table = colourTable(palette_);
  for (int y = 0; y < barHeight_; ++y) {
    painter.fillRect(kBarLeft, y, kBarWidth, 1, QColor::fromRgb(table[legendLevelAt(y, barHeight_)]));
  }
  painter.setPen(palette().windowText().color());
  const QFontMetrics metrics(font());
  const int tickLeft = kBarLeft + kBarWidth;
  for (const AxisTick& tick : ticks_) {
    const int at = static_cast<int>(std::floor(tick.pixel));
    painter.drawLine(tickLeft, at, tickLeft + kTickLength - 1, at);
    // The baseline is the mark plus half the ascent, held between one ascent from the top and the
    // bar's bottom, so labels stay level with the bar.
    const int baseline = std::clamp(at + metrics.ascent() / 2, metrics.ascent(), std::max(metrics.ascent(), barHeight_));
    painter.drawText(tickLeft + kTickLength + kGap, baseline, QString::fromStdString(tick.label));
  }
  // The unit sits under the bar's end, a mark length and a gap below it.
  painter.drawText(kBarLeft, barHeight_ + kTickLength + kGap + metrics.ascent(), QString::fromStdString(unit_));
}

}  // namespace spectrum
