/*
 * Scales a window of spectrogram columns onto a fixed-size grey view. compose first forgets the
 * last call's results. It works out which view columns have a source column (shown_), reads those
 * columns as blocks, and records the stretches no block covers as pending_. It then fills each
 * view row, either as an area average through the runs_ and weights_ table built by prepareRows,
 * or as row maxima in composeMaxRows when maxRows_ has one entry per view row. The free functions
 * use a fresh composer, so nothing is cached between their calls.
 */
#include "view/view_composer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace spectrum {

// For example, 5000 columns in an 800-pixel view give 4200. A longer excess is cut to the largest
// 32-bit value.
std::int32_t scrollMaximum(std::int64_t columnCount, std::int32_t viewWidth) {
  const std::int64_t excess = columnCount - viewWidth;
  if (excess <= 0) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(excess, std::numeric_limits<std::int32_t>::max()));
}

void composeView(const GreyImage& spectrogram, std::int32_t position, GreyImage& view) {
  ViewComposer composer;
  composer.compose(spectrogram, position, view);
}

void composeView(const ColumnSource& source, std::int64_t position, GreyImage& view) {
  ViewComposer composer;
  composer.compose(source, position, view);
}

void ViewComposer::prepareRows(std::int32_t sourceHeight, std::int32_t viewHeight) {
  // The table depends only on the two heights, so an unchanged geometry keeps runs_ and weights_
  // as they are. The initial -1 heights force the first build.
  if (sourceHeight == sourceHeight_ && viewHeight == viewHeight_) return;
  const std::int64_t h = sourceHeight;
  const std::int64_t H = viewHeight;
  runs_.resize(static_cast<std::size_t>(viewHeight));
  weights_.clear();
  // Each view row adds one weight per source row it overlaps, and neighbouring view rows share at
  // most one source row, so h + H entries are enough.
  weights_.reserve(static_cast<std::size_t>(h + H));
  // Work in units of 1/H of a source row, so that every boundary is an integer: source row r
  // spans [r*H, (r+1)*H) and view row y spans [y*h, (y+1)*h).
  for (std::int64_t y = 0; y < H; ++y) {
    const std::int64_t lo = y * h;
    const std::int64_t hi = lo + h;
    // Cumulative coverage up to b, rounded: taking differences of it makes the weights of the
    // row sum to exactly kUnit, and a single covering row gets kUnit itself.
    const auto cumulative = [&](std::int64_t b) {
      // With h = 3 and H = 2, view row 0 spans [0, 3), and source rows 0 and 1 span [0, 2) and [2,
      // 4). cumulative(2) = 262147 / 6 = 43691 and cumulative(3) = 393219 / 6 = 65536, giving
      // weights 43691 and 21845, which sum to kUnit.
      return static_cast<std::uint32_t>((2 * std::int64_t{kUnit} * (b - lo) + h) / (2 * h));
    };
    const std::int64_t firstRow = lo / H;
    // In the same example, firstRow = 0 / 2 = 0 and lastRow = 2 / 2 = 1, so the run has two rows.
    const std::int64_t lastRow = (hi - 1) / H;
    runs_[static_cast<std::size_t>(y)] = {static_cast<std::int32_t>(firstRow),
                                          static_cast<std::int32_t>(lastRow - firstRow + 1),
                                          static_cast<std::int32_t>(weights_.size())};
    for (std::int64_t r = firstRow; r <= lastRow; ++r) {
      const std::int64_t start = std::max(lo, r * H);
      const std::int64_t end = std::min(hi, (r + 1) * H);
      weights_.push_back(cumulative(end) - cumulative(start));
    }
  }
  // The heights are stored only after the table is complete, so they always describe the table in
  // place.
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

void takeMaximum(std::uint8_t* __restrict out, const std::uint8_t* __restrict source, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) out[i] = std::max(out[i], source[i]);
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
  compose(WholeImageSource(spectrogram), position, view);
}

void ViewComposer::compose(const ColumnSource& source, std::int64_t position, GreyImage& view) {
  const std::int32_t viewWidth = view.width();
  const std::int32_t viewHeight = view.height();
  pending_.clear();
  blocks_.clear();
  shown_ = {};
  if (viewWidth == 0 || viewHeight == 0) return;

  // View columns [shownFrom, shownTo) have a source column; the rest lie beyond the spectrogram.
  const std::int64_t sourceWidth = source.width();
  const std::int32_t allRows = source.height();
  // A band starting past the last row falls back to the last row. With no rows at all, both bounds
  // are 0.
  const std::int32_t firstRow = std::clamp(band_.first, 0, std::max(allRows - 1, 0));
  // With 513 rows, band {100, 0} takes the 413 rows from 100 on, and band {500, 50} is cut to 13.
  const std::int32_t sourceHeight = band_.count > 0 ? std::min(band_.count, allRows - firstRow) : allRows - firstRow;
  std::int32_t shownFrom = 0;
  std::int32_t shownTo = 0;
  if (sourceWidth > 0 && sourceHeight > 0) {
    shownFrom = static_cast<std::int32_t>(std::clamp<std::int64_t>(-position, 0, viewWidth));
    // With 100 source columns, position 50 and an 80-pixel view: shownFrom = clamp(-50, 0, 80) = 0
    // and shownTo = clamp(50, 0, 80) = 50, so view columns 50 to 79 lie beyond. A negative
    // position leaves columns on the left beyond instead.
    shownTo = static_cast<std::int32_t>(std::clamp<std::int64_t>(sourceWidth - position, shownFrom, viewWidth));
  }
  shown_ = {shownFrom, shownTo};
  // With nothing to show, the view is filled beyond-grey and pending_ stays empty.
  if (shownTo == shownFrom) {
    for (std::int32_t y = 0; y < viewHeight; ++y) std::memset(view.row(y), kBeyondSpectrogram, viewWidth);
    return;
  }
  source.readColumns(position + shownFrom, position + shownTo, blocks_);
  // What no block covers is not ready yet.
  std::int32_t covered = shownFrom;
  // This walk expects the blocks in ascending column order, none starting before the previous one
  // ends. Over shown [0, 80), blocks at 10 to 30 and 50 to 80 give pending [0, 10) and [30, 50).
  for (const ColumnBlock& block : blocks_) {
    const auto x = static_cast<std::int32_t>(block.firstColumn - position);
    if (x > covered) pending_.push_back({covered, x});
    covered = x + block.columnCount;
  }
  if (covered < shownTo) pending_.push_back({covered, shownTo});

  // The maximum path skips the row band and the weight table entirely.
  if (maxRows_.size() == static_cast<std::size_t>(viewHeight)) {
    composeMaxRows(position, allRows, view);
    return;
  }
  prepareRows(sourceHeight, viewHeight);
  std::int32_t widest = 0;
  for (const ColumnBlock& block : blocks_) widest = std::max(widest, block.columnCount);
  // Only runs of three or more rows use sums_. Sizing it to the widest block lets one buffer serve
  // every block.
  sums_.resize(static_cast<std::size_t>(widest));
  constexpr std::uint32_t half = kUnit / 2;

  for (std::int32_t y = 0; y < viewHeight; ++y) {
    std::uint8_t* const out = view.row(y);
    std::memset(out, kBeyondSpectrogram, static_cast<std::size_t>(shownFrom));
    std::memset(out + shownTo, kBeyondSpectrogram, static_cast<std::size_t>(viewWidth - shownTo));
    for (const ViewColumns& gap : pending_) {
      std::memset(out + gap.first, kNotReady, static_cast<std::size_t>(gap.end - gap.first));
    }

    const RowRun& run = runs_[static_cast<std::size_t>(y)];
    const std::uint32_t* weight = weights_.data() + run.firstWeight;
    for (const ColumnBlock& block : blocks_) {
      std::uint8_t* const target = out + (block.firstColumn - position);
      const std::int32_t count = block.columnCount;
      const auto source = [&](std::int32_t j) { return block.pixels + (firstRow + run.firstRow + j) * block.stride; };
      // A single covering row has weight kUnit, so it is copied exactly.
      if (run.rowCount == 1) {
        std::memcpy(target, source(0), static_cast<std::size_t>(count));
      } else if (run.rowCount == 2) {
        // Adding half before the shift rounds halves up. Weights 43691 and 21845 on levels 100 and
        // 200 give 8770868 >> 16 = 133.
        blendTwo(target, source(0), source(1), weight[0], weight[1], half, kFractionBits, count);
      } else {
        startSums(sums_.data(), source(0), source(1), weight[0], weight[1], count);
        // 255 * kUnit fits in 32 bits, and the weights of a run sum to kUnit, so the sums cannot
        // overflow.
        for (std::int32_t j = 2; j < run.rowCount; ++j) addToSums(sums_.data(), source(j), weight[j], count);
        finishSums(target, sums_.data(), half, kFractionBits, count);
      }
    }
  }
  // Clearing here also means no block pixel pointers outlive the call.
  blocks_.clear();  // the tiles are the source's to keep or let go
}

// Relies on shown_, pending_ and blocks_ as compose left them. The rows are indices into all of
// the source's rows; the row band is not added.
void ViewComposer::composeMaxRows(std::int64_t position, std::int32_t allRows, GreyImage& view) {
  const std::int32_t viewWidth = view.width();
  for (std::int32_t y = 0; y < view.height(); ++y) {
    std::uint8_t* const out = view.row(y);
    std::memset(out, kBeyondSpectrogram, static_cast<std::size_t>(shown_.first));
    std::memset(out + shown_.end, kBeyondSpectrogram, static_cast<std::size_t>(viewWidth - shown_.end));
    for (const ViewColumns& gap : pending_) {
      std::memset(out + gap.first, kNotReady, static_cast<std::size_t>(gap.end - gap.first));
    }
    const RowBand& rows = maxRows_[static_cast<std::size_t>(y)];
    const std::int32_t first = std::clamp(rows.first, 0, allRows - 1);
    // A band starting past the last row shows that row. A count of zero or less still yields one
    // row, because end is at least first + 1.
    const std::int32_t end = std::clamp(rows.first + rows.count, first + 1, allRows);
    for (const ColumnBlock& block : blocks_) {
      std::uint8_t* const target = out + (block.firstColumn - position);
      const std::int32_t count = block.columnCount;
      // The first row is copied, and each further row is folded in with a per-pixel maximum.
      std::memcpy(target, block.pixels + first * block.stride, static_cast<std::size_t>(count));
      for (std::int32_t row = first + 1; row < end; ++row) takeMaximum(target, block.pixels + row * block.stride, count);
    }
  }
  blocks_.clear();
}

}  // namespace spectrum
