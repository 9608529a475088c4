/*
 * Computes the spectrogram the plain way, one frame at a time. frameSamples finds a frame's
 * samples in memory or reads them through the signal's source. loadFrame turns them into
 * interleaved complex points, weighted or not, and complexFFT transforms them in the same buffer.
 * greyLevel maps each bin to a byte. paintSpectrogramFrames drives this over every frame start and
 * gathers a batch of columns per row before copying them into the image.
 */
#include "analysis/reference_spectrogram.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "analysis/fft.h"
#include "analysis/window_table.h"

namespace spectrum {

// Halves the magnitude and rounds it with the current rounding mode, clamping large values to
// white. re = 300 and im = 400 give |X| = 500, so 250. re = 600 and im = 0 give 300, which is
// above 255 and becomes kWhite.
std::uint8_t greyLevel(double re, double im) {
  const double magnitude = std::nearbyint(std::sqrt((re * re) + (im * im)) * 0.5);
  return magnitude > 255.0 ? GreyImage::kWhite : static_cast<std::uint8_t>(magnitude);
}

namespace {

// The n samples of the frame at start, and how many of them lie inside the signal (the rest are
// zeros): in place when the signal is in memory, else read into this thread's buffer.
const std::int16_t* frameSamples(const SignalSpan& signal, std::int32_t n, std::int64_t start, std::int64_t& present) {
  // present is how many of the n samples exist: with count 1000, start 768 and n 512 it is 232. A
  // start at or past the end gives 0.
  present = std::clamp<std::int64_t>(signal.count - start, 0, n);
  // With present 0 the offset is dropped, so no pointer is formed past the array; callers read
  // none of it then.
  if (signal.data != nullptr) return signal.data + (present > 0 ? start : 0);
  // The buffer is per thread and reused, so the returned pointer holds only until this thread's
  // next call. Only the present samples are read into it; the rest keeps old contents, and callers
  // write zeros for those points themselves.
  thread_local std::vector<std::int16_t> buffer;
  buffer.resize(static_cast<std::size_t>(n));
  if (present > 0) signal.source->read(start, present, buffer.data());
  return buffer.data();
}

}  // namespace

void loadFrame(const SignalSpan& signal, std::int32_t n, std::int64_t start, double* points) {
  std::int64_t present = 0;
  const std::int16_t* const samples = frameSamples(signal, n, start, present);
  for (std::int64_t j = 0; j < present; ++j) {
    points[2 * j] = static_cast<double>(samples[j]);
    points[2 * j + 1] = 0.0;
  }
  // Points past the signal's end become zeros, so a frame running off the end is zero-padded to n
  // points.
  for (std::int64_t j = present; j < n; ++j) {
    points[2 * j] = 0.0;
    points[2 * j + 1] = 0.0;
  }
}

void loadFrame(const SignalSpan& signal, std::int32_t n, std::int64_t start, const double* weights, double* points) {
  if (weights == nullptr) return loadFrame(signal, n, start, points);
  std::int64_t present = 0;
  const std::int16_t* const samples = frameSamples(signal, n, start, present);
  for (std::int64_t j = 0; j < n; ++j) {
    // Every point is computed, with missing samples taken as 0 before weighting, so the padding
    // stays zero under the window.
    const double sample = j < present ? static_cast<double>(samples[j]) : 0.0;
    points[2 * j] = sample * weights[j];
    points[2 * j + 1] = 0.0;
  }
}

std::int32_t paintSpectrogramFrames(const SignalSpan& signal, const AnalysisSettings& settings, GreyImage& image,
                                    std::int32_t framesPerBatch) {
  const std::int32_t n = settings.fftSize;
  const std::int64_t hop = settings.hop();
  const std::int64_t sampleCount = std::max<std::int64_t>(signal.count, 0);
  // Row r shows bin n/2 - r, so there are at most n/2 rows (bins n/2 down to 1). The rows of a
  // taller image below them are left untouched.
  const std::int32_t rows = std::min(image.height(), n / 2);
  const std::int64_t width = image.width();
  // A batch below 1 is taken as 1, so each frame is then written as soon as it is made.
  const std::size_t batch = static_cast<std::size_t>(std::max(framesPerBatch, 1));

  TReal1DArray fftData(2 * static_cast<std::size_t>(n));
  // levels[row * batch + j] is the level of frame j of the batch in that row, so that each row's
  // run of the batch's columns is contiguous.
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(rows) * batch);
  // points aliases fftData: complexFFT is handed fftData and the bins are read back from this same
  // buffer.
  const double* const points = fftData.data();
  const double* const weights = frameWeights(settings.window, n);
  std::int32_t frames = 0;
  std::int64_t start = 0;
  // Frames start at 0, hop, 2 * hop, ... while start is below the sample count. With 1000 samples
  // and a hop of 256 that is 4 frames, at 0, 256, 512 and 768.
  while (start < sampleCount) {
    const std::int64_t firstColumn = frames;
    std::size_t inBatch = 0;
    for (; inBatch < batch && start < sampleCount; ++inBatch) {
      loadFrame(signal, n, start, weights, fftData.data());
      complexFFT(fftData, n, true);
      for (std::int32_t row = 0; row < rows; ++row) {
        // Row 0 is bin n/2; with n = 512, row 255 is bin 1.
        const std::size_t bin = static_cast<std::size_t>(n / 2 - row);
        levels[static_cast<std::size_t>(row) * batch + inBatch] = greyLevel(points[2 * bin], points[2 * bin + 1]);
      }
      ++frames;
      start += hop;
    }
    // With width 100 and batch 64, the second batch starts at column 64 and copies min(64, 36) =
    // 36 columns. Later batches start past the width and copy nothing.
    if (firstColumn < width) {
      const std::size_t columns = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(inBatch), width - firstColumn));
      for (std::int32_t row = 0; row < rows; ++row) {
        // At most inBatch entries of a row's run are copied, so levels left over from an earlier,
        // fuller batch are never written out.
        std::memcpy(image.row(row) + firstColumn, levels.data() + static_cast<std::size_t>(row) * batch, columns);
      }
    }
  }
  // The count includes frames that fell past the image's width.
  return frames;
}

}  // namespace spectrum
