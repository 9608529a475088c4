/*
 * Builds spectrogram images with the vectorised lane kernels on several threads at once.
 * laneFramesOf packs a signal and its settings (transform tables, window weights in load order,
 * hop) into the LaneFrames the kernels read. paintSpectrogramLanes splits the painted columns into
 * pieces handed out through an atomic counter. Each thread attaches its piece's samples through
 * its own buffer and runs lanePaint into the shared image, using its own slice of scratch and
 * levels. wholeSpectrogram sizes an image for the whole signal and paints it with every pool
 * thread.
 */
#include "analysis/spectrogram_lanes.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <vector>

#include "analysis/analysis_choices.h"
#include "analysis/fft_twiddles.h"
#include "analysis/frame_samples.h"
#include "common/worker_pool.h"
#include "analysis/window_table.h"

namespace spectrum {

std::int32_t defaultBuildThreads() { return WorkerPool::shared().threadCount(); }

// Sized for kFftSizes.back(), so one set serves the transform sizes up to it. The set is built on
// each thread's first call and kept for the thread's life.
LaneBuffers& threadLaneBuffers() {
  constexpr std::int32_t kLargest = kFftSizes.back();
  thread_local LaneBuffers buffers{std::vector<double>(static_cast<std::size_t>(laneScratchDoubles(kLargest))),
                                   std::vector<std::uint8_t>(static_cast<std::size_t>(kLargest / 2) * kLanePaintColumns)};
  return buffers;
}

LaneFrames laneFramesOf(const SignalSpan& signal, const AnalysisSettings& settings) {
  const FftTwiddles& twiddles = inverseFftTwiddles(settings.fftSize);
  LaneFrames frames;
  // samples is null when the signal has no contiguous data.
  frames.samples = signal.data;
  // A negative count reads as no samples.
  frames.readable = std::max<std::int64_t>(signal.count, 0);
  frames.hop = settings.hop();
  frames.pointCount = settings.fftSize;
  frames.wr = twiddles.wr.data();
  frames.wi = twiddles.wi.data();
  frames.bitReversed = twiddles.bitReversed.data();
  frames.window = frameWeightsInLoadOrder(settings.window, settings.fftSize);
  return frames;
}

std::int32_t paintSpectrogramLanes(const SignalSpan& signal, const AnalysisSettings& settings, GreyImage& image,
                                   std::int32_t threadCount, InstructionSet set, const BuildProgress& progress) {
  const std::int64_t frameCount = spectrogramFrameCount(signal.count, settings);
  const std::int32_t rows = std::min(image.height(), settings.rows());
  // painted is the number of columns that are both framed and inside the image. With no rows
  // nothing is painted, yet the frame count is still returned.
  const std::int64_t painted = rows > 0 ? std::min<std::int64_t>(frameCount, image.width()) : 0;
  if (painted == 0) return static_cast<std::int32_t>(frameCount);

  const LaneFrames frames = laneFramesOf(signal, settings);
  // Pieces of whole runs of kLanePaintColumns columns, so no two threads write into the same run
  // of a row; small enough that the progress moves and the threads finish close together.
  const std::int64_t runs = (painted + kLanePaintColumns - 1) / kLanePaintColumns;
  // More threads than runs would have nothing to write: 100 columns in 64-column runs make 2 runs,
  // so at most 2 threads.
  const std::int64_t threads = std::clamp<std::int64_t>(threadCount, 1, runs);
  constexpr std::int64_t kPieceColumns = 4 * kLanePaintColumns;
  // With 64-column runs a piece is 256 columns, so 1000 painted columns make 4 pieces, the last
  // 232 wide.
  const std::int64_t pieces = (painted + kPieceColumns - 1) / kPieceColumns;
  std::atomic<std::int64_t> nextPiece{0};
  std::atomic<std::int64_t> columnsDone{0};

  // All buffers are allocated here, so that a refused allocation surfaces on the caller's thread.
  const std::size_t scratchSize = static_cast<std::size_t>(laneScratchDoubles(settings.fftSize));
  const std::size_t levelsSize = static_cast<std::size_t>(rows) * kLanePaintColumns;
  std::vector<double> scratch(scratchSize * static_cast<std::size_t>(threads));
  std::vector<std::uint8_t> levels(levelsSize * static_cast<std::size_t>(threads));

  // One sample buffer per thread index, so the pieces one thread takes reuse it.
  std::vector<std::vector<std::int16_t>> samples(static_cast<std::size_t>(threads));

  std::uint8_t* const pixels = image.row(0);
  const std::int64_t width = image.width();
  const auto work = [&](std::int64_t t) {
    // attachFrameSamples is handed this copy for each piece, so threads never share one
    // LaneFrames.
    LaneFrames pieceFrames = frames;
    // nextPiece++ is an atomic fetch-and-add, so each piece index goes to exactly one thread. A
    // thread stops at the first index past the last piece.
    for (std::int64_t piece = nextPiece++; piece < pieces; piece = nextPiece++) {
      const std::int64_t first = piece * kPieceColumns;
      const std::int64_t end = std::min(painted, first + kPieceColumns);
      attachFrameSamples(signal, pieceFrames, first, end, samples[static_cast<std::size_t>(t)]);
      lanePaint(set, pieceFrames, first, end, pixels, width, 0, rows, scratch.data() + t * scratchSize,
                levels.data() + t * levelsSize);
      // The += returns the new total, so done counts the columns finished by all threads so far.
      const std::int64_t done = columnsDone += end - first;
      // Only index 0 reports, so progress is called from one thread.
      if (t == 0 && progress) progress(done, painted);
    }
  };
  // The pool's threads help as they come free; this thread alone would finish the work.
  runShared(WorkerPool::shared(), JobPriority::kVisible, static_cast<std::int32_t>(threads - 1),
            [&](std::int32_t t) { work(t); });
  // The calling thread reported only its own pieces; this last call says that all are done.
  if (progress) progress(painted, painted);
  return static_cast<std::int32_t>(frameCount);
}

GreyImage wholeSpectrogram(const SignalSpan& signal, const AnalysisSettings& settings, const BuildProgress& progress) {
  const std::int64_t width = spectrogramWidth(signal.count, settings);
  // The image is built with a 32-bit width, so a wider spectrogram is refused as an allocation
  // failure.
  if (width > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
  GreyImage image(static_cast<std::int32_t>(width), settings.rows());
  // The frame count returned here is not needed, since the image was sized from the signal
  // already.
  paintSpectrogramLanes(signal, settings, image, defaultBuildThreads(), bestInstructionSet(), progress);
  return image;
}

}  // namespace spectrum
