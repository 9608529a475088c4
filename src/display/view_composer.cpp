/*
 * Composes the visible part of a spectrogram. Columns are taken one for one from position onward,
 * and rows are resampled to the view's height by area averaging. prepareRows works out, once for
 * each pair of heights, the run of source rows that each view row covers and their fixed-point
 * weights. compose then blends those rows across the columns in view and fills the columns outside
 * the spectrogram with kBeyondSpectrogram.
 */
#include "display/view_composer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace spectrum {

std::int32_t scrollMaximum(std::int32_t columnCount, std::int32_t viewWidth) {
  // In 64 bits a negative view width cannot overflow. The result is capped at the int32 maximum.
  // Example: 1000 columns in a view 800 wide give 200; 500 columns give 0.
  const std::int64_t excess = std::int64_t{columnCount} - viewWidth;
  if (excess <= 0) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(excess, std::numeric_limits<std::int32_t>::max()));
}

void composeView(const GreyImage& spectrogram, std::int32_t position, GreyImage& view) {
  ViewComposer composer;
  composer.compose(spectrogram, position, view);
}

void ViewComposer::prepareRows(std::int32_t sourceHeight, std::int32_t viewHeight) {
  if (sourceHeight == sourceHeight_ && viewHeight == viewHeight_) return;
  const std::int64_t h = sourceHeight;
  const std::int64_t H = viewHeight;
  runs_.resize(static_cast<std::size_t>(viewHeight));
  weights_.clear();
  // There are at most H pieces plus one extra piece for each of the h − 1 inner source-row
  // boundaries, hence the reserve of h + H.
  weights_.reserve(static_cast<std::size_t>(h + H));
  // Work in units of 1/H of a source row, so that every boundary is an integer: source row r
  // spans [r*H, (r+1)*H) and view row y spans [y*h, (y+1)*h).
  for (std::int64_t y = 0; y < H; ++y) {
    const std::int64_t lo = y * h;
    const std::int64_t hi = lo + h;
    // Cumulative coverage up to b, rounded: taking differences of it makes the weights of the
    // row sum to exactly kUnit, and a single covering row gets kUnit itself.
    const auto cumulative = [&](std::int64_t b) {
      // Rounds kUnit · (b − lo) / h to the nearest integer. It is exactly 0 at lo and exactly
      // kUnit at hi.
      return static_cast<std::uint32_t>((2 * std::int64_t{kUnit} * (b - lo) + h) / (2 * h));
    };
    const std::int64_t firstRow = lo / H;
    const std::int64_t lastRow = (hi - 1) / H;
    runs_[static_cast<std::size_t>(y)] = {static_cast<std::int32_t>(firstRow),
                                          static_cast<std::int32_t>(lastRow - firstRow + 1),
                                          static_cast<std::int32_t>(weights_.size())};
    // Example: 3 source rows into 2 view rows. View row 0 spans [0, 3), source row 0 spans [0, 2)
    // and row 1 spans [2, 4), so row 0 gets about 2/3 of kUnit and row 1 about 1/3.
    for (std::int64_t r = firstRow; r <= lastRow; ++r) {
      const std::int64_t start = std::max(lo, r * H);
      const std::int64_t end = std::min(hi, (r + 1) * H);
      weights_.push_back(cumulative(end) - cumulative(start));
    }
  }
  sourceHeight_ = sourceHeight;
  viewHeight_ = viewHeight;
}

namespace {

// The loops below run over one contiguous run of columns; the restrict qualifiers let the
// compiler vectorise them without alias checks.

void blendTwo(std::uint8_t* __restrict out, const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
              std::uint32_t weightA, std::uint32_t weightB, std::uint32_t half, std::uint32_t shift, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<std::uint8_t>((weightA * a[i] + weightB * b[i] + half) >> shift);
  }
}

void startSums(std::uint32_t* __restrict sums, const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
               std::uint32_t weightA, std::uint32_t weightB, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) sums[i] = weightA * a[i] + weightB * b[i];
}

void addToSums(std::uint32_t* __restrict sums, const std::uint8_t* __restrict source, std::uint32_t weight,
               std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) sums[i] += weight * source[i];
}

void finishSums(std::uint8_t* __restrict out, const std::uint32_t* __restrict sums, std::uint32_t half,
                std::uint32_t shift, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>((sums[i] + half) >> shift);
}

}  // namespace

void ViewComposer::compose(const GreyImage& spectrogram, std::int32_t position, GreyImage& view) {
  const std::int32_t viewWidth = view.width();
  const std::int32_t viewHeight = view.height();
  if (viewWidth == 0 || viewHeight == 0) return;

  // View columns [shownFrom, shownTo) have a source column; the rest lie beyond the spectrogram.
  std::int32_t shownFrom = 0;
  std::int32_t shownTo = 0;
  if (!spectrogram.empty()) {
    // Example: position −10, a view 800 wide and a spectrogram 500 wide. Then shownFrom = 10,
    // shownTo = 510, and the source column starts at 0.
    shownFrom = static_cast<std::int32_t>(std::clamp<std::int64_t>(-std::int64_t{position}, 0, viewWidth));
    shownTo = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{spectrogram.width()} - position, shownFrom, viewWidth));
  }
  const std::int32_t shownCount = shownTo - shownFrom;
  if (shownCount == 0) {
    // Nothing of the spectrogram is in view, so the row tables are never built.
    for (std::int32_t y = 0; y < viewHeight; ++y) std::memset(view.row(y), kBeyondSpectrogram, viewWidth);
    return;
  }

  prepareRows(spectrogram.height(), viewHeight);
  sums_.resize(static_cast<std::size_t>(shownCount));
  const std::size_t sourceColumn = static_cast<std::size_t>(std::int64_t{position} + shownFrom);
  constexpr std::uint32_t half = kUnit / 2;

  for (std::int32_t y = 0; y < viewHeight; ++y) {
    std::uint8_t* out = view.row(y);
    std::memset(out, kBeyondSpectrogram, static_cast<std::size_t>(shownFrom));
    std::memset(out + shownTo, kBeyondSpectrogram, static_cast<std::size_t>(viewWidth - shownTo));
    out += shownFrom;

    const RowRun& run = runs_[static_cast<std::size_t>(y)];
    const std::uint32_t* weight = weights_.data() + run.firstWeight;
    const auto source = [&](std::int32_t j) { return spectrogram.row(run.firstRow + j) + sourceColumn; };
    // When the view is at least as tall as the spectrogram, most view rows fall inside a single
    // source row and take this path.
    if (run.rowCount == 1) {
      std::memcpy(out, source(0), static_cast<std::size_t>(shownCount));
    } else if (run.rowCount == 2) {
      blendTwo(out, source(0), source(1), weight[0], weight[1], half, kFractionBits, shownCount);
    } else {
      // With three or more rows, the weighted values are summed per column in 32 bits, and the
      // rounding and shift are applied only once at the end.
      startSums(sums_.data(), source(0), source(1), weight[0], weight[1], shownCount);
      for (std::int32_t j = 2; j < run.rowCount; ++j) addToSums(sums_.data(), source(j), weight[j], shownCount);
      finishSums(out, sums_.data(), half, kFractionBits, shownCount);
    }
  }
}

}  // namespace spectrum
