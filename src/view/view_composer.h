#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/column_source.h"
#include "common/grey_image.h"

namespace spectrum {

// The last first column of a view W pixels wide over columnCount columns: columnCount - W, or 0 when
// the view is wider, cut to the scroll bar's 32-bit range (ZoomGeometry::scrollMaximum maps a
// longer range onto the bar instead).
std::int32_t scrollMaximum(std::int64_t columnCount, std::int32_t viewWidth);

// The grey painted where the view reaches past the spectrogram's right edge.
inline constexpr std::uint8_t kBeyondSpectrogram = GreyImage::kWhite;
// The grey left in view columns whose spectrogram columns are not computed yet; the window draws
// its placeholder over them (see ViewComposer::pending).
inline constexpr std::uint8_t kNotReady = 128;

// View columns (pixels across the view) [first, end); spectrogram columns are a ColumnRange.
struct ViewColumns {
  std::int32_t first = 0;
  std::int32_t end = 0;
  bool operator==(const ViewColumns&) const = default;
};

// Composes the visible window into view (which keeps its size): view column x shows spectrogram
// column position + x, one column per pixel; all spectrogram rows are scaled onto the view's
// height with one uniform factor, averaging the rows that merge into one view row (area
// averaging). Columns whose source lies outside the spectrogram get kBeyondSpectrogram.
void composeView(const GreyImage& spectrogram, std::int32_t position, GreyImage& view);
void composeView(const ColumnSource& source, std::int64_t position, GreyImage& view);

// The same composition, for a caller that redraws often: the vertical weight table is kept
// between calls and rebuilt only when the spectrogram's or the view's height changes, so a
// redraw of an unchanged geometry allocates nothing.
//
// Vertical mapping: with h spectrogram rows and H view rows, view row y covers the source
// interval [y*h/H, (y+1)*h/H) and gets the coverage-weighted average of the rows it overlaps,
// rounded to the nearest level (halves up). A view row inside one source row gets that row's
// level exactly, and a constant image stays constant.
class ViewComposer {
 public:
  // Spectrogram rows [first, first + count) only, scaled onto the view's height as the whole would
  // be; count 0 (the default) means every row. A band reaching past the rows is cut to them.
  struct RowBand {
    std::int32_t first = 0;
    std::int32_t count = 0;
    bool operator==(const RowBand&) const = default;
  };
  void setRowBand(RowBand band) { band_ = band; }
  RowBand rowBand() const { return band_; }

  // Instead of the area averaging: view row y shows the maximum of the spectrogram rows
  // maxRows[y] (a frequency scale's rows, see scaleRows), for a view of maxRows.size() rows. An
  // empty table (the default) goes back to the area averaging of the row band.
  void setMaxRows(std::vector<RowBand> maxRows) { maxRows_ = std::move(maxRows); }
  const std::vector<RowBand>& maxRows() const { return maxRows_; }

  // Columns the source does not have ready yet are left at kNotReady and listed in pending().
  void compose(const ColumnSource& source, std::int64_t position, GreyImage& view);
  void compose(const GreyImage& spectrogram, std::int32_t position, GreyImage& view);

  // The view columns of the last composition whose columns were not ready, in order.
  const std::vector<ViewColumns>& pending() const { return pending_; }
  // The view columns of the last composition that have a spectrogram column; the rest lie
  // beyond its ends.
  ViewColumns shown() const { return shown_; }

 private:
  // Weights are fixed point: those of one view row sum to exactly kUnit.
  static constexpr std::uint32_t kFractionBits = 16;
  static constexpr std::uint32_t kUnit = 1u << kFractionBits;

  // View row y is the weighted sum of source rows firstRow .. firstRow + rowCount - 1, their
  // weights at weights_[firstWeight ...].
  struct RowRun {
    std::int32_t firstRow;
    std::int32_t rowCount;
    std::int32_t firstWeight;
  };

  void prepareRows(std::int32_t sourceHeight, std::int32_t viewHeight);
  void composeMaxRows(std::int64_t position, std::int32_t allRows, GreyImage& view);

  std::int32_t sourceHeight_ = -1;
  std::int32_t viewHeight_ = -1;
  std::vector<RowRun> runs_;
  std::vector<std::uint32_t> weights_;
  std::vector<std::uint32_t> sums_;  // one view row's fixed-point sums
  std::vector<ColumnBlock> blocks_;
  std::vector<ViewColumns> pending_;
  RowBand band_;
  std::vector<RowBand> maxRows_;
  ViewColumns shown_;
};

}  // namespace spectrum
