/*
 * Points a LaneFrames at the samples its kernels will read. That is either the in-memory signal
 * itself, or a buffer filled from the signal's source holding a run of frames or a scattered set
 * packed side by side; samplesFirst and starts map frame positions to buffer offsets.
 */
#include "analysis/frame_samples.h"

#include <algorithm>
#include <limits>

namespace spectrum {

void attachFrameSamples(const SignalSpan& signal, LaneFrames& frames, std::int64_t firstFrame, std::int64_t endFrame,
                        std::vector<std::int16_t>& buffer) {
  frames.readable = std::max<std::int64_t>(signal.count, 0);
  // An in-memory signal, or one with no source, is used as it stands from offset 0.
  if (signal.data != nullptr || signal.source == nullptr) {
    frames.samples = signal.data;
    frames.samplesFirst = 0;
    return;
  }
  const std::int64_t first = std::clamp<std::int64_t>(firstFrame * frames.hop, 0, frames.readable);
  // The span ends where the last frame does: for hop 256, 1024 points and endFrame 4 that is 3 *
  // 256 + 1024 = 1792, clamped to the readable samples.
  const std::int64_t end =
      std::clamp<std::int64_t>((endFrame - 1) * frames.hop + frames.pointCount, first, frames.readable);
  buffer.resize(static_cast<std::size_t>(std::max<std::int64_t>(end - first, 1)));
  signal.source->read(first, end - first, buffer.data());
  frames.samples = buffer.data();
  frames.samplesFirst = first;
}

void gatherFrameSamples(const SignalSpan& signal, LaneFrames& frames, const std::int64_t* starts, std::int64_t n,
                        std::vector<std::int16_t>& buffer, std::vector<std::int64_t>& gatheredStarts) {
  const std::int64_t points = frames.pointCount;
  buffer.resize(static_cast<std::size_t>(std::max<std::int64_t>(n * points, 1)));
  gatheredStarts.resize(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    // A frame reaching past the signal reads zeros there, as the kernels' own bound would give.
    signal.source->read(starts[i], points, buffer.data() + i * points);
    // Frame i's start becomes its offset in the packed buffer, i * pointCount.
    gatheredStarts[static_cast<std::size_t>(i)] = i * points;
  }
  frames.samples = buffer.data();
  frames.samplesFirst = 0;
  // readable is set to half the int64 maximum, so every packed sample counts as readable; zeros
  // past the signal's end come from the source read.
  frames.readable = std::numeric_limits<std::int64_t>::max() / 2;
  frames.starts = gatheredStarts.data();
}

}  // namespace spectrum
