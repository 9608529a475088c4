#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <optional>

#include <vector>

#include "common/grey_image.h"
#include "view/palettes.h"
#include "view/view_composer.h"

namespace spectrum {

// The surface that shows the composed view. It owns no pixels: it draws the grey image it is
// pointed at, wrapped without a copy. What the user does to it is read by PictureInput.
class PaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit PaintBox(QWidget* parent = nullptr);

  // The image to draw; it must outlive the paint box or be replaced first.
  void setImage(const GreyImage* image) { image_ = image; }

  // View columns whose spectrogram columns are still being computed: drawn as a placeholder
  // (hatched blue: neither black, which means silence, nor white, which means past the end).
  void setPending(std::vector<ViewColumns> pending) { pending_ = std::move(pending); }
  // View columns that show the spectrogram; the rest are past its ends, drawn white whatever the
  // palette.
  void setShown(ViewColumns shown) { shown_ = shown; }

  // The colours of the levels; grey draws each level as the grey of that value.
  void setColourMap(Palette palette);

  // One view column per device pixel (on a screen of device pixel ratio above 1) or, by default,
  // per point. The view's size, the play line and the marker are in view columns.
  void setDevicePixelColumns(bool on);
  qreal columnScale() const;
  int viewWidth() const;
  int viewHeight() const;

  // Puts the ready image on the screen now, without asking for a new composition.
  void showNow();

  // The playback line: one pixel wide, over the image at view column x, or none.
  void setPlayLine(std::optional<int> x);
  std::optional<int> playLine() const { return playLine_; }

  // The marker's cross at a view pixel (column, row), or none.
  void setMarker(std::optional<QPoint> point);
  std::optional<QPoint> marker() const { return marker_; }

 signals:
  // Raised at the start of every paint the platform asks for, before the image is drawn, so
  // the owner can bring the image up to date.
  void painting();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const GreyImage* image_ = nullptr;
  std::vector<ViewColumns> pending_;
  bool copyOnly_ = false;
  std::optional<int> playLine_;
  std::optional<QPoint> marker_;
  QList<QRgb> colours_;  // empty: grey
  std::optional<ViewColumns> shown_;
  bool devicePixelColumns_ = false;
};

}  // namespace spectrum
