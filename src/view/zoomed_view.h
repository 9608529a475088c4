#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/column_source.h"
#include "common/grey_image.h"
#include "view/view_composer.h"
#include "view/zoom_level.h"

namespace spectrum {

// Composes the view at a zoom. At 1:1 it is ViewComposer's composition itself. Zoomed out (and
// with more columns than pixels fitted), the overview already has one column per view pixel and
// is composed as it is. Zoomed in (and with fewer columns than pixels fitted), the columns shown
// are composed at their own width and then widened, each view pixel taking the column it covers;
// the vertical area averaging is ViewComposer's in every case.
class ZoomedComposer {
 public:
  // overview: the peak columns of geometry.overviewBins(), needed only when it has a value.
  void compose(const ColumnSource& columns, const ColumnSource* overview, const ZoomGeometry& geometry,
               std::int64_t scrollValue, GreyImage& view);
  // The view columns of the last composition that are not ready, in order.
  const std::vector<ViewColumns>& pending() const;
  // The view columns of the last composition that show spectrogram columns (the rest lie past its ends).
  ViewColumns shown() const;
  // Only the rows of a frequency band, as ViewComposer::setRowBand.
  void setRowBand(ViewComposer::RowBand band) { composer_.setRowBand(band); }
  // The maximum of a frequency scale's rows per view row, as ViewComposer::setMaxRows.
  void setMaxRows(std::vector<ViewComposer::RowBand> maxRows) { composer_.setMaxRows(std::move(maxRows)); }

 private:
  ViewComposer composer_;
  GreyImage narrow_;
  std::vector<std::int32_t> narrowColumnOf_;
  std::vector<ViewColumns> pending_;
  bool widened_ = false;
};

}  // namespace spectrum
