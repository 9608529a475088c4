#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/grey_image.h"

namespace spectrum {

// A run of ready spectrogram columns: the level of column c in row r is
// pixels[r * stride + (c - firstColumn)] for c in [firstColumn, firstColumn + columnCount).
struct ColumnBlock {
  std::int64_t firstColumn = 0;
  std::int32_t columnCount = 0;
  const std::uint8_t* pixels = nullptr;
  std::int64_t stride = 0;
  std::shared_ptr<const void> owner;  // keeps the pixels alive while the block is held
};

// Where the readers of an analysis (view composer, renderer, tests, benchmarks) get its columns,
// whether the whole image exists or columns are computed on demand. Columns count from 0 to
// width() - 1 as in the whole spectrogram image (geometry in analysis_settings.h); rows from 0
// (highest bin) to height() - 1.
class ColumnSource {
 public:
  virtual ~ColumnSource() = default;
  virtual std::int64_t width() const = 0;
  virtual std::int32_t height() const = 0;
  // Appends the ready runs of columns within [first, end), in column order and not overlapping.
  // Columns of the range that no block covers are not ready yet. Safe to call while work goes on.
  virtual void readColumns(std::int64_t first, std::int64_t end, std::vector<ColumnBlock>& blocks) const = 0;
};

// The reference source: a whole spectrogram image, every column ready. The image must outlive
// the source and the blocks it gives.
class WholeImageSource : public ColumnSource {
 public:
  explicit WholeImageSource(const GreyImage& image) : image_(image) {}
  std::int64_t width() const override { return image_.width(); }
  std::int32_t height() const override { return image_.height(); }
  void readColumns(std::int64_t first, std::int64_t end, std::vector<ColumnBlock>& blocks) const override {
    if (first < 0) first = 0;
    if (end > width()) end = width();
    if (first >= end || image_.empty()) return;
    blocks.push_back({first, static_cast<std::int32_t>(end - first), image_.row(0) + first, image_.width(), nullptr});
  }

 private:
  const GreyImage& image_;
};

}  // namespace spectrum
