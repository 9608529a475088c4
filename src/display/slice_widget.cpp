/*
 * Paints a white ground and a grey top edge, then the dB grid lines with their labels. Over these
 * go the marker curve and then the pointer curve, both laid out by slicePoints at the scale set
 * through setScale. The setters store their input and schedule a repaint; setScale and
 * setMarkerSpectrum skip that when nothing changed. A left press within kGrip pixels of the top
 * starts a drag that setSliceHeight follows until the release.
 */
#include "display/slice_widget.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include "view/spectrum_slice.h"

namespace spectrum {

namespace {

// Pixels at the top edge that take a drag to resize.
constexpr int kGrip = 4;
// The curve keeps a pixel clear of the top and bottom edges, so 0 dB and the floor both show.
constexpr int kMargin = 1;

}  // namespace

const QColor SliceWidget::kPointerColour(0, 64, 192);
const QColor SliceWidget::kMarkerColour(208, 32, 32);

SliceWidget::SliceWidget(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kDefaultSliceHeight);
  setMouseTracking(true);
}

void SliceWidget::setScale(double binHz, const FrequencyBand& band, std::int32_t floorDb, FrequencyScale scale) {
  if (binHz == binHz_ && band == band_ && floorDb == floorDb_ && scale == scale_) return;
  binHz_ = binHz;
  band_ = band;
  scale_ = scale;
  floorDb_ = floorDb;
  update();
}

void SliceWidget::setPointerSpectrum(std::vector<double> magnitudes) {
  pointer_ = std::move(magnitudes);
  update();
}

void SliceWidget::setMarkerSpectrum(std::vector<double> magnitudes) {
  if (magnitudes == marker_) return;
  marker_ = std::move(magnitudes);
  update();
}

void SliceWidget::setSliceHeight(int height) {
  const int kept = std::clamp(height, kLeastSliceHeight, kMostSliceHeight);
  // The height is fixed, so the minimum and maximum both hold it. Dragging further once it is
  // clamped at kMostSliceHeight gives the same value, so nothing is emitted.
  if (kept == minimumHeight() && kept == maximumHeight()) return;
  setFixedHeight(kept);
  emit heightChanged(kept);
}

void SliceWidget::drawCurve(QPainter& painter, const std::vector<double>& magnitudes, const QColor& colour) const {
  // kMargin is left free at the top and at the bottom. The points are then moved down by kMargin,
  // so y = 0 lands one pixel below the top edge.
  const double curveHeight = height() - 2 * kMargin;
  const std::vector<SlicePoint> points = slicePoints(magnitudes, binHz_, band_, floorDb_, width(), curveHeight, scale_);
  if (points.empty()) return;
  QPolygonF line;
  line.reserve(static_cast<qsizetype>(points.size()));
  for (const SlicePoint& point : points) line.append(QPointF(point.x, point.y + kMargin));
  painter.setPen(QPen(colour, 1));
  painter.drawPolyline(line);
}

void SliceWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(palette().mid().color());
  painter.drawLine(0, 0, width() - 1, 0);
  const QFontMetrics metrics(font());
  const double curveHeight = height() - 2 * kMargin;
  for (const std::int32_t db : sliceGridDecibels(floorDb_)) {
    const int y = kMargin + static_cast<int>(sliceY(db, floorDb_, curveHeight));
    painter.setPen(QColor(216, 216, 216));
    painter.drawLine(0, y, width() - 1, y);
    const QString label = db == 0 ? QCoreApplication::translate("spectrum::SliceWidget", "0 дБ")
                                  : QStringLiteral("−%1").arg(-db);
    // Each label is centred on its line but kept inside the widget. A line at the top would
    // otherwise cut off the ascent, and one at the bottom the descent.
    const int baseline = std::clamp(y + metrics.ascent() / 2, metrics.ascent(), height() - metrics.descent());
    painter.setPen(palette().mid().color());
    painter.drawText(2, baseline, label);
  }
  // The grid is drawn in every case. Curves are drawn only while the band is not whole and the bin
  // spacing is positive; the negated test also turns away a NaN spacing.
  if (band_.whole() || !(binHz_ > 0)) return;
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The marker is drawn first, so the pointer's curve lies on top where the two cross.
  drawCurve(painter, marker_, kMarkerColour);
  drawCurve(painter, pointer_, kPointerColour);
}

void SliceWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->position().y() < kGrip) {
    // Global y is used because the widget's own top edge moves as it resizes, and a local y would
    // move with it.
    dragFromY_ = static_cast<int>(event->globalPosition().y());
    dragFromHeight_ = height();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void SliceWidget::mouseMoveEvent(QMouseEvent* event) {
  if (dragFromY_) {
    // Up makes the slice taller: its top edge follows the pointer.
    setSliceHeight(dragFromHeight_ + *dragFromY_ - static_cast<int>(event->globalPosition().y()));
    event->accept();
    return;
  }
  setCursor(event->position().y() < kGrip ? Qt::SizeVerCursor : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

void SliceWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (dragFromY_ && event->button() == Qt::LeftButton) {
    dragFromY_.reset();
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace spectrum
