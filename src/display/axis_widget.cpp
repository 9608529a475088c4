/*
 * Draws a time or frequency scale from ticks its owner hands in, and repaints only when that tick
 * list changes. Each tick's fractional pixel is floored to a whole pixel. The bottom side draws a
 * short mark downward and centres its label under it. The left side draws a mark leftward from the
 * right edge and right-aligns its label against that mark. Both sides clamp their labels so they
 * stay inside the widget. labelSpacing and sizeHint measure sample texts in the widget's font so
 * the owner can space the ticks and lay out the axis.
 */
#include "display/axis_widget.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace spectrum {

namespace {

// Mark length and the space between mark and label, in pixels; sizeHint and paintEvent share them
// so the hint fits what is drawn.
constexpr int kTickLength = 4;
constexpr int kGap = 2;

}  // namespace

AxisWidget::AxisWidget(Side side, QWidget* parent) : QWidget(parent), side_(side) {
  setSizePolicy(side == Side::kBottom ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed)
                                      : QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding));
}

void AxisWidget::setTicks(std::vector<AxisTick> ticks) {
  // Equal ticks skip update(), so an owner that sets the same ticks on every redraw causes no
  // extra repaint.
  if (ticks == ticks_) return;
  ticks_ = std::move(ticks);
  update();
}

int AxisWidget::labelSpacing() const {
  const QFontMetrics metrics(font());
  // Room for the widest label a time axis writes, or two lines of text on the frequency axis.
  return side_ == Side::kBottom ? metrics.horizontalAdvance(QStringLiteral("00:00:00,00")) + 2 * kGap
                                : 2 * metrics.height();
}

QSize AxisWidget::sizeHint() const {
  const QFontMetrics metrics(font());
  // Only the height matters here: mark, gap and one text line. Width 0 leaves the Expanding policy
  // to fill the row.
  if (side_ == Side::kBottom) return {0, kTickLength + kGap + metrics.height()};
  return {metrics.horizontalAdvance(QStringLiteral("00,00") + QCoreApplication::translate("AxisTicks", " кГц")) +
              kTickLength + 2 * kGap,
          0};
}

void AxisWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().windowText().color());
  const QFontMetrics metrics(font());
  for (const AxisTick& tick : ticks_) {
    const int at = static_cast<int>(std::floor(tick.pixel));
    const QString label = QString::fromStdString(tick.label);
    if (side_ == Side::kBottom) {
      painter.drawLine(at, 0, at, kTickLength - 1);
      const int labelWidth = metrics.horizontalAdvance(label);
      // Centres the label on its mark, then clamps the left edge into [0, width - labelWidth]. For
      // example, a 60 px label at mark 10 gives 0, not -20. The max with 0 keeps the range valid
      // when a label is wider than the widget.
      const int left = std::clamp(at - labelWidth / 2, 0, std::max(0, width() - labelWidth));
      painter.drawText(left, kTickLength + kGap + metrics.ascent(), label);
    } else {
      painter.drawLine(width() - kTickLength, at, width() - 1, at);
      const int labelWidth = metrics.horizontalAdvance(label);
      // Half the ascent below the mark puts the text's middle roughly on it. The baseline is then
      // held between one ascent from the top and one descent above the bottom, so no label is cut
      // off at either end.
      const int baseline = std::clamp(at + metrics.ascent() / 2, metrics.ascent(), std::max(metrics.ascent(), height() - metrics.descent()));
      painter.drawText(width() - kTickLength - kGap - labelWidth, baseline, label);
    }
  }
}

}  // namespace spectrum
