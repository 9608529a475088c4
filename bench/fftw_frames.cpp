/*
 * Paints a grey spectrogram by running one FFTW real-to-complex plan over frames spaced a hop
 * apart. The constructor allocates the input and output buffers and plans once; paint refills
 * those shared buffers for every frame, so calls on one object must run one at a time.
 */
#include "fftw_frames.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "analysis/reference_spectrogram.h"

namespace spectrum::bench {

FftwFrames::FftwFrames(std::int32_t fftSize)
    : n_(fftSize),
      input_(fftw_alloc_real(static_cast<std::size_t>(fftSize))),
      output_(fftw_alloc_complex(static_cast<std::size_t>(fftSize / 2 + 1))),
      plan_(fftw_plan_dft_r2c_1d(fftSize, input_, output_, FFTW_MEASURE)) {
  // FFTW_MEASURE overwrites the input array while planning, so paint fills input_ only after
  // construction.
  if (input_ == nullptr || output_ == nullptr || plan_ == nullptr) throw std::bad_alloc();
}

FftwFrames::~FftwFrames() {
  fftw_destroy_plan(plan_);
  fftw_free(output_);
  fftw_free(input_);
}

std::int32_t FftwFrames::paint(const std::vector<std::int16_t>& samples, std::int32_t sampleCount,
                               std::int32_t shiftDivisor, std::int32_t framesPerBatch, GreyImage& image) {
  // For example, N 512 and divisor 8 give 64 samples between frame starts.
  const std::int64_t hop = n_ / shiftDivisor;
  const std::int32_t rows = std::min(image.height(), n_ / 2);
  const std::int64_t width = image.width();
  const std::size_t batch = static_cast<std::size_t>(std::max(framesPerBatch, 1));
  const double scale = static_cast<double>(n_);
  // Row-major with stride batch, so each row's columns for one batch lie together for a single
  // memcpy.
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(rows) * batch);
  std::int32_t frames = 0;
  std::int64_t start = 0;
  while (start < sampleCount) {
    const std::int64_t firstColumn = frames;
    std::size_t inBatch = 0;
    for (; inBatch < batch && start < sampleCount; ++inBatch) {
      // Frames near the end are zero padded: 1000 samples with start 960 and N 512 give 40 samples
      // and 472 zeros.
      const std::int64_t present = std::clamp<std::int64_t>(sampleCount - start, 0, n_);
      for (std::int64_t j = 0; j < present; ++j) input_[j] = samples[static_cast<std::size_t>(start + j)];
      for (std::int64_t j = present; j < n_; ++j) input_[j] = 0.0;
      fftw_execute(plan_);
      for (std::int32_t row = 0; row < rows; ++row) {
        // Row 0 takes the bin at N/2, so the highest frequency is at the top; bin 0 is never
        // drawn.
        const std::size_t bin = static_cast<std::size_t>(n_ / 2 - row);
        levels[static_cast<std::size_t>(row) * batch + inBatch] =
            greyLevel(output_[bin][0] / scale, output_[bin][1] / scale);
      }
      ++frames;
      start += hop;
    }
    // Frames past the image width are still transformed and counted but not drawn; width 1920,
    // first column 1900 and a batch of 64 copy 20 columns.
    if (firstColumn < width) {
      const auto columns = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(inBatch), width - firstColumn));
      for (std::int32_t row = 0; row < rows; ++row)
        std::memcpy(image.row(row) + firstColumn, levels.data() + static_cast<std::size_t>(row) * batch, columns);
    }
  }
  return frames;
}

}  // namespace spectrum::bench
