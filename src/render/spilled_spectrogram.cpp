/*
 * Keeps a whole spectrogram on disk for a row-by-row image writer. The constructor computes tiles
 * a few at a time, writes each one at a fixed offset in a temporary file, and sizes a row band
 * from the memory bound. rows() then hands out rows and reads a fresh band across every tile
 * whenever the requested row lies outside the band it holds. piece_ is scratch space shared by the
 * writing and reading steps.
 */
#include "render/spilled_spectrogram.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/app_error.h"

namespace spectrum {

namespace {

// Tile t sits at t * rows * tileColumns, row-major at the full tile width (the last one padded),
// so a band of rows of one tile is one contiguous read.
[[noreturn]] void failSpill(int errnum) {
  throw AppError(std::string("Cannot use a temporary file for the whole image. ") + std::strerror(errnum));
}

// pwrite may write fewer bytes than asked or be interrupted, so the loop moves the offset forward
// and continues until every byte is out, retrying on EINTR.
void writeAt(int descriptor, const std::uint8_t* data, std::size_t count, std::int64_t offset) {
  while (count > 0) {
    const ssize_t done = ::pwrite(descriptor, data, count, static_cast<off_t>(offset));
    if (done < 0) {
      if (errno == EINTR) continue;
      failSpill(errno);
    }
    data += done;
    count -= static_cast<std::size_t>(done);
    offset += done;
  }
}

// A read that returns zero bytes before count is used up means the file is shorter than expected,
// and it is reported as EIO.
void readAt(int descriptor, std::uint8_t* data, std::size_t count, std::int64_t offset) {
  while (count > 0) {
    const ssize_t done = ::pread(descriptor, data, count, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) failSpill(done < 0 ? errno : EIO);
    data += done;
    count -= static_cast<std::size_t>(done);
    offset += done;
  }
}

}  // namespace

SpilledSpectrogram::SpilledSpectrogram(TiledSpectrogram& tiles, std::size_t memoryBound,
                                       const BuildProgress& progress)
    : width_(tiles.width()), height_(tiles.height()), tileColumns_(tiles.tileColumns()) {
  file_ = std::tmpfile();
  if (file_ == nullptr) failSpill(errno);
  const int descriptor = ::fileno(file_);
  // Every tile, including the last, takes the full tileColumns_ * height_ bytes, so tile t starts
  // at t * tileBytes. For example, 256 columns of 512 rows make 131072 bytes per tile.
  const std::int64_t tileBytes = tileColumns_ * height_;
  const std::int64_t tileCount = (width_ + tileColumns_ - 1) / tileColumns_;
  // A few tiles at a time, so that every worker has one.
  const std::int64_t perRound = 4;
  std::vector<ColumnBlock> blocks;
  piece_.resize(static_cast<std::size_t>(tileBytes));
  for (std::int64_t first = 0; first < tileCount; first += perRound) {
    const std::int64_t end = std::min(tileCount, first + perRound);
    tiles.computeNow(first * tileColumns_, std::min(width_, end * tileColumns_));
    blocks.clear();
    tiles.readColumns(first * tileColumns_, std::min(width_, end * tileColumns_), blocks);
    for (const ColumnBlock& block : blocks) {
      const std::int64_t tile = block.firstColumn / tileColumns_;
      // Whitened first, so that columns no block covers, such as a last tile's padding, are white
      // rather than the previous tile's pixels.
      std::fill(piece_.begin(), piece_.end(), GreyImage::kWhite);
      for (std::int32_t y = 0; y < height_; ++y) {
        // A block may begin partway into its tile, so its columns are placed at their offset from
        // the tile's first column.
        std::memcpy(piece_.data() + y * tileColumns_ + (block.firstColumn - tile * tileColumns_),
                    block.pixels + y * block.stride, static_cast<std::size_t>(block.columnCount));
      }
      writeAt(descriptor, piece_.data(), piece_.size(), tile * tileBytes);
    }
    if (progress) progress(std::min(width_, end * tileColumns_), width_);
  }
  // The band: as many whole rows as the bound allows, at least one.
  bandRows_ = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(memoryBound) / std::max<std::int64_t>(width_, 1), 1, height_));
  // band_ holds bandRows_ whole rows: the bound divided by the width, clamped to 1 .. height_. For
  // example, a bound of 1000000 bytes and 4000 columns gives bands of 250 rows.
  band_.resize(static_cast<std::size_t>(bandRows_) * static_cast<std::size_t>(width_));
}

SpilledSpectrogram::~SpilledSpectrogram() {
  if (file_ != nullptr) std::fclose(file_);
}

ImageRows SpilledSpectrogram::rows() {
  return {static_cast<std::int32_t>(width_), height_, [this](std::int32_t y) { return row(y); }};
}

const std::uint8_t* SpilledSpectrogram::row(std::int32_t y) {
  // Bands start at multiples of bandRows_, so a walk from top to bottom reads each band exactly
  // once. A bandFirst_ of -1 means no band is held yet.
  if (bandFirst_ < 0 || y < bandFirst_ || y >= bandFirst_ + bandRows_) readBand(y - y % bandRows_);
  return band_.data() + static_cast<std::size_t>(y - bandFirst_) * static_cast<std::size_t>(width_);
}

void SpilledSpectrogram::readBand(std::int32_t firstRow) {
  const int descriptor = ::fileno(file_);
  const std::int32_t rows = std::min(bandRows_, height_ - firstRow);
  const std::int64_t tileBytes = tileColumns_ * height_;
  const std::int64_t tileCount = (width_ + tileColumns_ - 1) / tileColumns_;
  piece_.resize(static_cast<std::size_t>(rows * tileColumns_));
  for (std::int64_t tile = 0; tile < tileCount; ++tile) {
    // Each tile is stored row-major at full width, so the band's rows of one tile form a single
    // contiguous read that starts firstRow rows into the tile.
    readAt(descriptor, piece_.data(), piece_.size(), tile * tileBytes + firstRow * tileColumns_);
    // Only the real columns of the last tile are copied, which keeps its padding out of band_.
    const std::int64_t columns = std::min(tileColumns_, width_ - tile * tileColumns_);
    for (std::int32_t y = 0; y < rows; ++y) {
      std::memcpy(band_.data() + y * width_ + tile * tileColumns_, piece_.data() + y * tileColumns_,
                  static_cast<std::size_t>(columns));
    }
  }
  bandFirst_ = firstRow;
}

}  // namespace spectrum
