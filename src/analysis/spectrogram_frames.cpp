/*
 * Paints a SignalStore's spectrogram straight into its spectrogram image, using the store's own
 * FFT buffer. loadFrame copies one frame of the store's samples into fftData as real points with
 * zero padding, complexFFT transforms it, and greyLevel turns each bin into a byte. Levels are
 * gathered for a batch of frames per row before being copied into the image. fftData must already
 * hold 2 * fftSize doubles and shiftDivisor must be non-zero, as makeFFT arranges.
 */
#include "analysis/spectrogram_frames.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "analysis/fft.h"

namespace spectrum {

std::uint8_t greyLevel(double re, double im) {
  const double magnitude = std::nearbyint(std::sqrt((re * re) + (im * im)) * 0.5);
  return magnitude > 255.0 ? GreyImage::kWhite : static_cast<std::uint8_t>(magnitude);
}

namespace {

// Fills fftData with the frame starting at start: the samples below readable, then zeros.
void loadFrame(SignalStore& store, std::int64_t start, std::int64_t readable) {
  const std::int64_t n = store.fftSize;
  // present is the count of samples below readable that this frame covers. A frame starting at or
  // past readable gets 0 and is all zeros.
  const std::int64_t present = std::clamp<std::int64_t>(readable - start, 0, n);
  double* const points = store.fftData.data();
  for (std::int64_t j = 0; j < present; ++j) {
    points[2 * j] = static_cast<double>(store.samples[static_cast<std::size_t>(start + j)]);
    points[2 * j + 1] = 0.0;
  }
  for (std::int64_t j = present; j < n; ++j) {
    points[2 * j] = 0.0;
    points[2 * j + 1] = 0.0;
  }
}

}  // namespace

std::int32_t paintSpectrogramFrames(SignalStore& store, std::int32_t framesPerBatch) {
  const std::int32_t n = store.fftSize;
  // hop = fftSize / shiftDivisor: 1024 / 4 = 256 samples between frame starts.
  const std::int64_t hop = n / store.shiftDivisor;
  const std::int64_t sampleCount = std::max<std::int32_t>(store.sampleCount, 0);
  // readable bounds the reads by the vector's size as well as sampleCount. Frames still start
  // anywhere below sampleCount, and those past the vector's end are partly or wholly zero.
  const std::int64_t readable = std::min<std::int64_t>(sampleCount, static_cast<std::int64_t>(store.samples.size()));
  GreyImage& image = store.spectrogram;
  // Row r is bin n/2 - r; rows of the image beyond n/2 are left as they are.
  const std::int32_t rows = std::min(image.height(), n / 2);
  const std::int64_t width = image.width();
  const std::size_t batch = static_cast<std::size_t>(std::max(framesPerBatch, 1));

  // levels[row * batch + j] is the level of frame j of the batch in that row, so that each row's
  // run of the batch's columns is contiguous.
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(rows) * batch);
  const double* const points = store.fftData.data();
  std::int32_t frames = 0;
  std::int64_t start = 0;
  while (start < sampleCount) {
    const std::int64_t firstColumn = frames;
    std::size_t inBatch = 0;
    for (; inBatch < batch && start < sampleCount; ++inBatch) {
      loadFrame(store, start, readable);
      complexFFT(store.fftData, n, true);
      for (std::int32_t row = 0; row < rows; ++row) {
        const std::size_t bin = static_cast<std::size_t>(n / 2 - row);
        levels[static_cast<std::size_t>(row) * batch + inBatch] = greyLevel(points[2 * bin], points[2 * bin + 1]);
      }
      ++frames;
      start += hop;
    }
    // Only columns inside the image are copied; frames past the width are computed and dropped.
    if (firstColumn < width) {
      const std::size_t columns = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(inBatch), width - firstColumn));
      for (std::int32_t row = 0; row < rows; ++row) {
        std::memcpy(image.row(row) + firstColumn, levels.data() + static_cast<std::size_t>(row) * batch, columns);
      }
    }
  }
  return frames;
}

}  // namespace spectrum
