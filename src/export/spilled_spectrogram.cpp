/*
 * Builds a spectrogram that may not fit in memory and serves it to an image writer one row at a
 * time. The constructor computes the tiles a few pieces at a time, copies each round's columns
 * into fixed-width pieces and writes them to an anonymous temporary file. rows() then gives the
 * writer a callback into row(), which calls readBand whenever the asked row lies outside the band
 * held. band_ and bandFirst_ are the state those calls share, and a returned row pointer stays
 * valid only until a row of another band is asked for.
 */
#include "export/spilled_spectrogram.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "common/app_error.h"

namespace spectrum {

namespace {

// Piece p sits at p * rows * pieceColumns, row-major at the full piece width (the last one padded).
[[noreturn]] void failSpill(int errnum) {
  throw AppError(std::string("Cannot use a temporary file for the whole image. ") + std::strerror(errnum));
}

// Loops because pwrite may write fewer bytes than asked; a signal interruption (EINTR) is retried,
// and any other error throws through failSpill.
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

// Like writeAt, but a read of 0 bytes means the file ended before count bytes were read, which is
// reported as EIO rather than left to loop forever.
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

// Delegates with every column and an empty RowBand, whose count of 0 selects every row.
SpilledSpectrogram::SpilledSpectrogram(TiledSpectrogram& tiles, std::size_t memoryBound, const BuildProgress& progress)
    : SpilledSpectrogram(tiles, ColumnRange{0, tiles.width()}, {}, memoryBound, progress) {}

SpilledSpectrogram::SpilledSpectrogram(TiledSpectrogram& tiles, ColumnRange columns, ViewComposer::RowBand rows,
                                       std::size_t memoryBound, const BuildProgress& progress)
    : width_(std::max<std::int64_t>(columns.size(), 0)), pieceColumns_(tiles.tileColumns()) {
  // A band with no rows means every row of the tiles, from row 0.
  if (rows.count <= 0) rows = {0, tiles.height()};
  height_ = rows.count;
  file_.reset(std::tmpfile());
  if (file_ == nullptr) failSpill(errno);
  const int descriptor = ::fileno(file_.get());
  // Piece p holds columns first + p * pieceColumns onwards, so a band of rows of one piece is one
  // contiguous read; the pieces are the tiles themselves when the range starts at a tile's edge.
  const std::int64_t pieceBytes = pieceColumns_ * height_;
  // Rounds up so a partial last piece still gets one: width 1000 with 256-column pieces gives 4
  // pieces, the last holding 232 columns and 24 columns of padding.
  const std::int64_t pieceCount = (width_ + pieceColumns_ - 1) / pieceColumns_;
  // A few pieces at a time, so that every worker has a tile.
  const std::int64_t perRound = 4;
  std::vector<ColumnBlock> blocks;
  // One round's buffer; pieces are written back to back, so piece p of the round lands at file
  // offset p * pieceBytes.
  piece_.resize(static_cast<std::size_t>(perRound * pieceBytes));
  for (std::int64_t firstPiece = 0; firstPiece < pieceCount; firstPiece += perRound) {
    const std::int64_t endPiece = std::min(pieceCount, firstPiece + perRound);
    const std::int64_t from = columns.first + firstPiece * pieceColumns_;
    const std::int64_t to = columns.first + std::min(width_, endPiece * pieceColumns_);
    tiles.computeNow(from, to);
    blocks.clear();
    tiles.readColumns(from, to, blocks);
    // Whitening the buffer gives the last piece's padding columns a defined value before it is
    // written.
    std::fill(piece_.begin(), piece_.end(), GreyImage::kWhite);
    for (const ColumnBlock& block : blocks) {
      // A block ends at a tile's edge, which need not be a piece's: copied a piece's share at a time.
      for (std::int64_t column = block.firstColumn; column < block.firstColumn + block.columnCount;) {
        const std::int64_t offset = column - from;
        const std::int64_t inPiece = offset % pieceColumns_;
        // A copy stops at the piece's edge or the block's, whichever comes first: with 256-column
        // pieces, a block of 100 columns starting 200 columns past from gives 56 columns into
        // piece 0 at column 200, then 44 into piece 1 at column 0.
        const std::int64_t count = std::min(pieceColumns_ - inPiece, block.firstColumn + block.columnCount - column);
        std::uint8_t* target = piece_.data() + (offset / pieceColumns_) * pieceBytes + inPiece;
        const std::uint8_t* source = block.pixels + (column - block.firstColumn);
        for (std::int32_t y = 0; y < height_; ++y) {
          // The block holds every row of the tiles, so the band's first row is skipped through the
          // block's stride while the piece rows are packed at the full piece width.
          std::memcpy(target + y * pieceColumns_, source + (rows.first + y) * block.stride,
                      static_cast<std::size_t>(count));
        }
        column += count;
      }
    }
    // The round's pieces, padding included, are written whole, so that readBand can read every
    // piece at the full piece width.
    writeAt(descriptor, piece_.data(), static_cast<std::size_t>((endPiece - firstPiece) * pieceBytes),
            firstPiece * pieceBytes);
    // Reports the columns finished so far out of the image width; an exception thrown here leaves
    // the constructor and the file is closed by file_.
    if (progress) progress(to - columns.first, width_);
  }
  // The band: as many whole rows as the bound allows, at least one.
  bandRows_ = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(memoryBound) / std::max<std::int64_t>(width_, 1), 1, height_));
  // The row count comes from the bound divided by the width and is clamped to between 1 and the
  // height; for example, a 64 MiB bound and a width of 100000 give 671 rows per band.
  band_.resize(static_cast<std::size_t>(bandRows_) * static_cast<std::size_t>(width_));
}

ImageRows SpilledSpectrogram::rows() {
  // The callback captures this, so the ImageRows must not be used after the object is gone.
  return {static_cast<std::int32_t>(width_), height_, [this](std::int32_t y) { return row(y); }};
}

const std::uint8_t* SpilledSpectrogram::row(std::int32_t y) {
  // A bandFirst_ of -1 means nothing is read yet. Bands start at multiples of bandRows_: with 100
  // rows per band, row 250 reads the band from row 200.
  if (bandFirst_ < 0 || y < bandFirst_ || y >= bandFirst_ + bandRows_) readBand(y - y % bandRows_);
  return band_.data() + static_cast<std::size_t>(y - bandFirst_) * static_cast<std::size_t>(width_);
}

void SpilledSpectrogram::readBand(std::int32_t firstRow) {
  const int descriptor = ::fileno(file_.get());
  // The last band may be shorter than bandRows_; only its first rows of band_ are filled.
  const std::int32_t rows = std::min(bandRows_, height_ - firstRow);
  const std::int64_t pieceBytes = pieceColumns_ * height_;
  const std::int64_t pieceCount = (width_ + pieceColumns_ - 1) / pieceColumns_;
  // piece_ is reused, shrunk to one band of one piece, which is a single contiguous read because
  // the file keeps each piece's rows one after another.
  piece_.resize(static_cast<std::size_t>(rows * pieceColumns_));
  for (std::int64_t piece = 0; piece < pieceCount; ++piece) {
    readAt(descriptor, piece_.data(), piece_.size(), piece * pieceBytes + firstRow * pieceColumns_);
    // The last piece's padding columns are read but not copied, so band_ rows are exactly width_
    // bytes.
    const std::int64_t columns = std::min(pieceColumns_, width_ - piece * pieceColumns_);
    for (std::int32_t y = 0; y < rows; ++y) {
      std::memcpy(band_.data() + y * width_ + piece * pieceColumns_, piece_.data() + y * pieceColumns_,
                  static_cast<std::size_t>(columns));
    }
  }
  bandFirst_ = firstRow;
}

}  // namespace spectrum
