/*
 * Detects which vector instruction sets the processor runs, picks the widest, and routes both
 * batch kernels to the copy compiled for a given set after asserting the frame description and
 * buffers. One macro declares the three copies, so every set's transform and paint share one
 * signature. The widest set is chosen once per process and cached.
 */
#include "analysis/fft_lanes.h"

#include <cassert>

#include "analysis/analysis_choices.h"

namespace spectrum {

// Entry points of fft_lanes_<set>.cpp, each compiled for its own instruction set.
#define SPECTRUM_DECLARE_LANES(set)                                                                              \
  namespace set {                                                                                               \
  void transform(const LaneFrames& f, std::int64_t firstFrame, std::int32_t frameCount, double* out,            \
                 double* scratch);                                                                              \
  void paint(const LaneFrames& f, std::int64_t firstFrame, std::int64_t endFrame, std::uint8_t* image,          \
             std::int64_t imageWidth, std::int64_t imageFirstFrame, std::int32_t rows, double* scratch,         \
             std::uint8_t* levels, float* magnitudes);                                                          \
  }
// Declares the same two entry points in each set's namespace, matching the definitions
// fft_lanes_kernel.h produces under SPECTRUM_LANE_NAMESPACE.
SPECTRUM_DECLARE_LANES(lanes_sse2)
SPECTRUM_DECLARE_LANES(lanes_avx2)
SPECTRUM_DECLARE_LANES(lanes_avx512)
#undef SPECTRUM_DECLARE_LANES

bool instructionSetAvailable(InstructionSet set) {
  switch (set) {
    case InstructionSet::kAvx512:
      // AVX-512 needs both the foundation and the doubleword/quadword extensions before its kernel
      // may run.
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    case InstructionSet::kAvx2:
      return __builtin_cpu_supports("avx2");
    case InstructionSet::kSse2:
      // SSE2 is taken as always present, which makes it the final fallback.
      return true;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

InstructionSet bestInstructionSet() {
  // A function-local static runs the detection once, thread-safely under C++ rules; later calls
  // return the cached choice, e.g. avx2 on a processor with AVX2 but no AVX-512.
  static const InstructionSet best = instructionSetAvailable(InstructionSet::kAvx512) ? InstructionSet::kAvx512
                                     : instructionSetAvailable(InstructionSet::kAvx2) ? InstructionSet::kAvx2
                                                                                     : InstructionSet::kSse2;
  return best;
}

std::int32_t laneCount(InstructionSet set) {
  // Lanes are doubles in one vector: 512, 256 and 128 bits hold 8, 4 and 2.
  switch (set) {
    case InstructionSet::kAvx512:
      return 8;
    case InstructionSet::kAvx2:
      return 4;
    case InstructionSet::kSse2:
      return 2;
  }
  return 2;
}

const char* instructionSetName(InstructionSet set) {
  switch (set) {
    case InstructionSet::kAvx512:
      return "avx512";
    case InstructionSet::kAvx2:
      return "avx2";
    case InstructionSet::kSse2:
      return "sse2";
  }
  return "sse2";
}

namespace {

// What both kernels need of their frames and instruction set (see fft_lanes.h).
void assertUsable([[maybe_unused]] InstructionSet set, [[maybe_unused]] const LaneFrames& frames) {
  assert(instructionSetAvailable(set));
  assert(isChoosableFftSize(frames.pointCount));
  assert(frames.hop >= 1);
  assert(frames.readable >= 0);
  // A null sample pointer is allowed only when nothing is readable, so every frame then sees
  // zeros.
  assert(frames.samples != nullptr || frames.readable == 0);
  assert(frames.wr != nullptr && frames.wi != nullptr && frames.bitReversed != nullptr);
}

}  // namespace

// Real and imaginary planes of the widest lanes, plus room to align them to 64 bytes.
std::int64_t laneScratchDoubles(std::int32_t pointCount) { return 2 * std::int64_t{pointCount} * 8 + 8; }

void laneTransform(InstructionSet set, const LaneFrames& frames, std::int64_t firstFrame, std::int32_t frameCount,
                   double* out, double* scratch) {
  assertUsable(set, frames);
  assert(firstFrame >= 0 && frameCount >= 0);
  assert(out != nullptr && scratch != nullptr);
  switch (set) {
    case InstructionSet::kAvx512:
      return lanes_avx512::transform(frames, firstFrame, frameCount, out, scratch);
    case InstructionSet::kAvx2:
      return lanes_avx2::transform(frames, firstFrame, frameCount, out, scratch);
    case InstructionSet::kSse2:
      return lanes_sse2::transform(frames, firstFrame, frameCount, out, scratch);
  }
}

void lanePaint(InstructionSet set, const LaneFrames& frames, std::int64_t firstFrame, std::int64_t endFrame,
               std::uint8_t* image, std::int64_t imageWidth, std::int64_t imageFirstFrame, std::int32_t rows,
               double* scratch, std::uint8_t* levels, float* magnitudes) {
  assertUsable(set, frames);
  // Frame f lands in column f - imageFirstFrame, so painted frames must start at or after column 0
  // and end within imageWidth: with imageFirstFrame 100 and imageWidth 64, endFrame may be at most
  // 164.
  assert(firstFrame >= 0 && firstFrame <= endFrame && imageFirstFrame <= firstFrame);
  assert(endFrame - imageFirstFrame <= imageWidth);
  // rows may reach N/2 + 1, painting bins N/2 down to 0; with N = 64 that is at most 33 rows.
  assert(rows >= 0 && rows <= frames.pointCount / 2 + 1);
  assert(image != nullptr && scratch != nullptr && levels != nullptr);
  switch (set) {
    case InstructionSet::kAvx512:
      return lanes_avx512::paint(frames, firstFrame, endFrame, image, imageWidth, imageFirstFrame, rows, scratch, levels, magnitudes);
    case InstructionSet::kAvx2:
      return lanes_avx2::paint(frames, firstFrame, endFrame, image, imageWidth, imageFirstFrame, rows, scratch, levels, magnitudes);
    case InstructionSet::kSse2:
      return lanes_sse2::paint(frames, firstFrame, endFrame, image, imageWidth, imageFirstFrame, rows, scratch, levels, magnitudes);
  }
}

}  // namespace spectrum
