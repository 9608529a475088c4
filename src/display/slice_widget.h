#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/view_settings.h"
#include "view/frequency_band.h"

namespace spectrum {

// The spectrum slice under the picture: the spectrum of the column under the pointer, and of the
// marker's column in another colour, as level in dB from the floor to 0 dB against frequency across
// the shown band, over a dB grid. It draws the magnitudes it is given (spectrum_slice.h works out
// the points); dragging its top edge changes its height.
class SliceWidget : public QWidget {
  Q_OBJECT

 public:
  explicit SliceWidget(QWidget* parent = nullptr);

  // How the curves are laid out: the frequency between bins, the band across the width and the
  // dB floor at the bottom.
  void setScale(double binHz, const FrequencyBand& band, std::int32_t floorDb,
                FrequencyScale scale = FrequencyScale::kLinear);
  // A frame's magnitudes |X_k|, k = 0 .. fftSize / 2; empty for no curve.
  void setPointerSpectrum(std::vector<double> magnitudes);
  void setMarkerSpectrum(std::vector<double> magnitudes);
  const std::vector<double>& pointerSpectrum() const { return pointer_; }
  const std::vector<double>& markerSpectrum() const { return marker_; }

  // The height in pixels, kept within kLeastSliceHeight .. kMostSliceHeight (view_settings.h).
  void setSliceHeight(int height);
  int sliceHeight() const { return minimumHeight(); }

  static const QColor kPointerColour;
  static const QColor kMarkerColour;

 signals:
  void heightChanged(int height);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void drawCurve(QPainter& painter, const std::vector<double>& magnitudes, const QColor& colour) const;

  double binHz_ = 0;
  FrequencyBand band_;
  FrequencyScale scale_ = FrequencyScale::kLinear;
  std::int32_t floorDb_ = -100;
  std::vector<double> pointer_;
  std::vector<double> marker_;
  // While the top edge is dragged: the pointer's global y and the height at the press.
  std::optional<int> dragFromY_;
  int dragFromHeight_ = 0;
};

}  // namespace spectrum
