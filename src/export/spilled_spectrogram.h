#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/build_progress.h"
#include "analysis/tiled_spectrogram.h"
#include "export/image_writers.h"
#include "view/export_extent.h"
#include "view/view_composer.h"

namespace spectrum {

// A whole spectrogram too large for memory, for an image writer: its tiles are computed in turn
// and parked in an anonymous temporary file, then read back in bands of whole rows that fit the
// memory bound. Costs the image's size in temporary disk space, never more than the bound in
// memory (besides the tiles being computed).
class SpilledSpectrogram {
 public:
  // Computes every column of tiles' current analysis. Throws AppError when the temporary file
  // cannot be made or written; an exception from progress passes through.
  SpilledSpectrogram(TiledSpectrogram& tiles, std::size_t memoryBound, const BuildProgress& progress);
  // Only columns [columns.first, columns.end) and the rows of the band (count 0: every row), in
  // tiles' current levels.
  SpilledSpectrogram(TiledSpectrogram& tiles, ColumnRange columns, ViewComposer::RowBand rows, std::size_t memoryBound,
                     const BuildProgress& progress);
  SpilledSpectrogram(const SpilledSpectrogram&) = delete;
  SpilledSpectrogram& operator=(const SpilledSpectrogram&) = delete;

  // Rows top first; each call for the next row of the band held, or a new band read.
  ImageRows rows();

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  const std::uint8_t* row(std::int32_t y);
  void readBand(std::int32_t firstRow);

  std::unique_ptr<std::FILE, Closer> file_;
  std::int64_t width_ = 0;
  std::int32_t height_ = 0;
  std::int64_t pieceColumns_ = 0;  // the file holds the columns in pieces of this many, rows within
  std::int32_t bandRows_ = 1;
  std::int32_t bandFirst_ = -1;
  std::vector<std::uint8_t> band_;
  std::vector<std::uint8_t> piece_;
};

}  // namespace spectrum
