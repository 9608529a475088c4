#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysis_settings.h"
#include "analysis/build_progress.h"
#include "analysis/fft_lanes.h"
#include "common/grey_image.h"

namespace spectrum {

// The threads an analysis uses by default: those of the worker pool, one per hardware thread.
std::int32_t defaultBuildThreads();

// Work buffers of the lane kernels for the largest transform, one set per thread, had on the
// thread's first call (which throws std::bad_alloc when they cannot be allocated).
struct LaneBuffers {
  std::vector<double> scratch;
  std::vector<std::uint8_t> levels;  // rows * kLanePaintColumns for up to the largest transform
};
LaneBuffers& threadLaneBuffers();

// The frames of a signal for some settings, as the lane kernels read them.
LaneFrames laneFramesOf(const SignalSpan& signal, const AnalysisSettings& settings);

// The same frames, image columns and levels as paintSpectrogramFrames, computed several frames
// per vector with the given instruction set (which must be available) and split over up to
// threadCount threads (at least 1): the calling thread and helpers from the worker pool
// (common/worker_pool.h) as they come free. They take pieces of whole 64-column runs in turn, so
// no two write into the same run of a row and a thread slowed by other work holds up no one; every
// helper has finished when it returns. progress, when given, is called after each piece the
// calling thread paints. The image is identical for every instruction set and thread count. Frames past the last
// column are counted but not transformed: they are written nowhere.
// Returns the number of frames. Throws std::bad_alloc when the work buffers cannot be allocated.
// Preconditions as paintSpectrogramFrames'; fftSize from 64 to 4096.
std::int32_t paintSpectrogramLanes(const SignalSpan& signal, const AnalysisSettings& settings, GreyImage& image,
                                   std::int32_t threadCount, InstructionSet set, const BuildProgress& progress = {});

// The whole spectrogram image, spectrogramWidth x rows, white where no frame reaches, with the
// best instruction set and every core. Throws std::bad_alloc when it cannot be allocated.
GreyImage wholeSpectrogram(const SignalSpan& signal, const AnalysisSettings& settings,
                           const BuildProgress& progress = {});

}  // namespace spectrum
