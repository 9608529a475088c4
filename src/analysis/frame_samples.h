#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysis_settings.h"
#include "analysis/fft_lanes.h"

namespace spectrum {

// Points frames at the samples of frames [firstFrame, endFrame), each starting at frame * hop:
// in place when the signal is in memory, else read from its source into buffer. The kernels may
// then paint or transform those frames only.
void attachFrameSamples(const SignalSpan& signal, LaneFrames& frames, std::int64_t firstFrame, std::int64_t endFrame,
                        std::vector<std::int16_t>& buffer);

// Copies the samples of n frames of pointCount samples starting at starts[0 .. n) side by side
// into buffer and points frames at them: frame i of frames is then the i-th of these. Samples
// outside the signal are zeros.
void gatherFrameSamples(const SignalSpan& signal, LaneFrames& frames, const std::int64_t* starts, std::int64_t n,
                        std::vector<std::int16_t>& buffer, std::vector<std::int64_t>& gatheredStarts);

}  // namespace spectrum
