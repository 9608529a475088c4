/*
 * Draws the composed grey view by wrapping its bytes in a QImage on each paint, then lays over it
 * white past the recording's ends, hatched pending columns, the red play line and the marker's
 * cross. All of these overlays are in view columns. The setters store state and ask for a repaint
 * only when something changed. columnScale() turns points into view columns for every size query
 * and for the painter's scale.
 */
#include "display/paint_box.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QScopedValueRollback>
#include <cmath>

#include "view/marker_cross.h"

namespace spectrum {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {}

void PaintBox::showNow() {
  // copyOnly_ is true only for this one repaint, so paintEvent skips the painting() signal and
  // draws the image as it stands.
  const QScopedValueRollback<bool> copyOnly(copyOnly_, true);
  repaint();
}

void PaintBox::setPlayLine(std::optional<int> x) {
  if (x == playLine_) return;
  // Only the two columns change; the rest of the picture stays on the screen.
  const qreal scale = columnScale();
  // View column at falls in point floor(at/scale): at scale 2, column 7 updates a rectangle 2
  // points wide that starts at point 3.
  const auto column = [&](int at) { return QRect(static_cast<int>(std::floor(at / scale)), 0, scale > 1 ? 2 : 1, height()); };
  if (playLine_) update(column(*playLine_));
  playLine_ = x;
  if (playLine_) update(column(*playLine_));
}

void PaintBox::setDevicePixelColumns(bool on) {
  if (on == devicePixelColumns_) return;
  devicePixelColumns_ = on;
  update();
}

qreal PaintBox::columnScale() const {
  const qreal ratio = devicePixelRatioF();
  // Returns 1 unless device-pixel columns are on and the screen's ratio is above 1. At ratio 1.5
  // with them on, a width of 800 points gives viewWidth() 1200.
  return devicePixelColumns_ && ratio > 1 ? ratio : 1;
}

int PaintBox::viewWidth() const { return static_cast<int>(std::floor(width() * columnScale())); }

int PaintBox::viewHeight() const { return static_cast<int>(std::floor(height() * columnScale())); }

void PaintBox::paintEvent(QPaintEvent*) {
  if (!copyOnly_) emit painting();
  if (image_ == nullptr || image_->empty()) return;
  // Rows are contiguous, one byte per pixel: the grey image is a Grayscale8 raster as it stands,
  // and an Indexed8 one whose colour table is the palette.
  QImage view(image_->row(0), image_->width(), image_->height(), image_->width(),
              colours_.isEmpty() ? QImage::Format_Grayscale8 : QImage::Format_Indexed8);
  if (!colours_.isEmpty()) view.setColorTable(colours_);
  const qreal scale = columnScale();
  // With this ratio set, drawImage maps one image pixel to one view column, not to one point.
  view.setDevicePixelRatio(scale);
  QPainter painter(this);
  painter.drawImage(0, 0, view);
  // From here on in view columns, whatever the device pixel ratio.
  painter.scale(1 / scale, 1 / scale);
  if (!colours_.isEmpty() && shown_) {
    // Only palettes get this white; a grey image is not painted over here.
    painter.fillRect(0, 0, shown_->first, image_->height(), Qt::white);
    painter.fillRect(shown_->end, 0, image_->width() - shown_->end, image_->height(), Qt::white);
  }
  for (const ViewColumns& columns : pending_) {
    const QRect area(columns.first, 0, columns.end - columns.first, image_->height());
    painter.fillRect(area, QColor(64, 96, 144));
    painter.fillRect(area, QBrush(QColor(112, 150, 200), Qt::BDiagPattern));
  }
  if (playLine_) {
    painter.setPen(QColor(255, 0, 0));
    painter.drawLine(*playLine_, 0, *playLine_, image_->height() - 1);
  }
  if (marker_) {
    for (const MarkerPixel& pixel : markerCrossPixels(marker_->x(), marker_->y(), image_->width(), image_->height())) {
      painter.fillRect(pixel.x, pixel.y, 1, 1, pixel.black ? Qt::black : Qt::white);
    }
  }
}

void PaintBox::setMarker(std::optional<QPoint> point) {
  if (point == marker_) return;
  marker_ = point;
  update();
}

void PaintBox::setColourMap(Palette palette) {
  QList<QRgb> colours;
  if (palette != Palette::kGrey) {
    for (const std::uint32_t colour : colourTable(palette)) colours.append(qRgb(colour >> 16 & 0xff, colour >> 8 & 0xff, colour & 0xff));
  }
  // An unchanged table causes no repaint.
  if (colours == colours_) return;
  colours_ = std::move(colours);
  update();
}

}  // namespace spectrum
