#include "analysis/spectrogram_lanes.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "analysis/fft_twiddles.h"

namespace spectrum {

std::int32_t defaultBuildThreads() {
  return static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

LaneFrames laneFramesOf(const SignalStore& store) {
  const FftTwiddles& twiddles = inverseFftTwiddles(store.fftSize);
  LaneFrames frames;
  frames.samples = store.samples.data();
  frames.readable = std::min<std::int64_t>(std::max<std::int32_t>(store.sampleCount, 0),
                                           static_cast<std::int64_t>(store.samples.size()));
  frames.hop = store.fftSize / store.shiftDivisor;
  frames.pointCount = store.fftSize;
  frames.wr = twiddles.wr.data();
  frames.wi = twiddles.wi.data();
  frames.bitReversed = twiddles.bitReversed.data();
  return frames;
}

std::int32_t paintSpectrogramLanes(SignalStore& store, std::int32_t threadCount, InstructionSet set) {
  const std::int64_t sampleCount = std::max<std::int32_t>(store.sampleCount, 0);
  const std::int64_t hop = store.fftSize / store.shiftDivisor;
  const std::int64_t frameCount = (sampleCount + hop - 1) / hop;
  GreyImage& image = store.spectrogram;
  const std::int32_t rows = std::min(image.height(), store.fftSize / 2);
  const std::int64_t painted = rows > 0 ? std::min<std::int64_t>(frameCount, image.width()) : 0;
  if (painted == 0) return static_cast<std::int32_t>(frameCount);

  const LaneFrames frames = laneFramesOf(store);
  // Each thread gets whole runs of kLanePaintColumns columns, so no two threads write into the
  // same run of a row.
  const std::int64_t runs = (painted + kLanePaintColumns - 1) / kLanePaintColumns;
  const std::int64_t threads = std::clamp<std::int64_t>(threadCount, 1, runs);
  const std::int64_t runsPerThread = (runs + threads - 1) / threads;

  // All buffers are had here, so that a refused allocation surfaces on the caller's thread.
  const std::size_t scratchSize = static_cast<std::size_t>(laneScratchDoubles(store.fftSize));
  const std::size_t levelsSize = static_cast<std::size_t>(rows) * kLanePaintColumns;
  std::vector<double> scratch(scratchSize * static_cast<std::size_t>(threads));
  std::vector<std::uint8_t> levels(levelsSize * static_cast<std::size_t>(threads));

  std::uint8_t* const pixels = image.row(0);
  const std::int64_t width = image.width();
  const auto work = [&](std::int64_t t) {
    const std::int64_t first = std::min(painted, t * runsPerThread * kLanePaintColumns);
    const std::int64_t end = std::min(painted, (t + 1) * runsPerThread * kLanePaintColumns);
    if (first < end)
      lanePaint(set, frames, first, end, pixels, width, rows, scratch.data() + t * scratchSize,
                levels.data() + t * levelsSize);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads - 1));
  std::int64_t t = 1;
  try {
    for (; t < threads; ++t) helpers.emplace_back(work, t);
  } catch (...) {
    // No thread to be had: this one does the rest.
  }
  work(0);
  for (; t < threads; ++t) work(t);
  for (std::thread& helper : helpers) helper.join();
  return static_cast<std::int32_t>(frameCount);
}

}  // namespace spectrum
