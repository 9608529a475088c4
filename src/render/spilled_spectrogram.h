#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "analysis/build_progress.h"
#include "analysis/tiled_spectrogram.h"
#include "render/image_writers.h"

namespace spectrum {

// A whole spectrogram too large for memory, for an image writer: its tiles are computed in turn
// and parked in an anonymous temporary file, then read back in bands of whole rows that fit the
// memory bound. Costs the image's size in temporary disk space, never more than the bound in
// memory (besides the tiles being computed).
class SpilledSpectrogram {
 public:
  // Computes every column of tiles' current analysis. Throws AppError when the temporary file
  // cannot be made or written.
  SpilledSpectrogram(TiledSpectrogram& tiles, std::size_t memoryBound, const BuildProgress& progress);
  ~SpilledSpectrogram();
  SpilledSpectrogram(const SpilledSpectrogram&) = delete;
  SpilledSpectrogram& operator=(const SpilledSpectrogram&) = delete;

  // Rows top first; each call for the next row of the band held, or a new band read.
  ImageRows rows();

 private:
  const std::uint8_t* row(std::int32_t y);
  void readBand(std::int32_t firstRow);

  std::FILE* file_ = nullptr;
  std::int64_t width_ = 0;
  std::int32_t height_ = 0;
  std::int64_t tileColumns_ = 0;
  std::int32_t bandRows_ = 1;
  std::int32_t bandFirst_ = -1;
  std::vector<std::uint8_t> band_;
  std::vector<std::uint8_t> piece_;
};

}  // namespace spectrum
