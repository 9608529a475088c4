#pragma once

#include <cstdint>

namespace spectrum {

// The vector instruction sets the frame transform is compiled for. Every one gives bit-identical
// results: each lane of a vector carries one frame through exactly complexFFT's operations.
enum class InstructionSet { kSse2, kAvx2, kAvx512 };

// Whether this processor (and operating system) can run the set. kSse2 always can.
bool instructionSetAvailable(InstructionSet set);
// The widest available set.
InstructionSet bestInstructionSet();
// Frames transformed side by side: 2, 4 or 8.
std::int32_t laneCount(InstructionSet set);
const char* instructionSetName(InstructionSet set);

// Where a batch transform reads its frames: frame f is the pointCount samples starting at
// f * hop (or at starts[f], when starts is given), those at or past readable counting as 0.
struct LaneFrames {
  const std::int16_t* samples = nullptr;  // may be null only when readable is 0
  std::int64_t samplesFirst = 0;          // samples[0] is this sample of the signal
  std::int64_t readable = 0;              // >= 0; frames see zeros from this sample on
  std::int64_t hop = 1;                   // >= 1
  std::int32_t pointCount = 0;            // one of kFftSizes: a power of two from 64 to 4096
  // From inverseFftTwiddles(pointCount).
  const double* wr = nullptr;
  const double* wi = nullptr;
  const std::uint32_t* bitReversed = nullptr;
  // When given, the first sample of each frame, for frames that lie unevenly (one per overview
  // pixel); it must hold every frame a kernel is asked for.
  const std::int64_t* starts = nullptr;
  // The window's weights in load order (frameWeightsInLoadOrder, window_table.h), pointCount of
  // them: sample bitReversed[p] of every frame is multiplied by window[p] before the transform.
  // Null for the rectangular window, whose frames enter the transform unweighted.
  const double* window = nullptr;
};

// Scratch doubles a caller provides to the kernels below (any alignment).
std::int64_t laneScratchDoubles(std::int32_t pointCount);
// Level bytes a caller provides to lanePaint: one run of 64 columns per image row.
inline constexpr std::int32_t kLanePaintColumns = 64;

// Both kernels assert their preconditions: an available set, frames as described above with all
// pointers set, non-negative frame numbers and counts, and non-null buffers.

// Transforms frames [firstFrame, firstFrame + frameCount) and stores, for each, bins 0 .. N/2 of
// complexFFT(..., inverse = true) applied to that frame: bin b of frame i at
// out[(i * (N/2 + 1) + b) * 2] (real) and [... + 1] (imaginary). Values equal the reference's
// (compared with ==; a zero may differ in sign, since stages that only add zero imaginary parts
// are skipped).
void laneTransform(InstructionSet set, const LaneFrames& frames, std::int64_t firstFrame, std::int32_t frameCount,
                   double* out, double* scratch);

// Paints frames [firstFrame, endFrame) into a row-major 8-bit image whose column x holds frame
// imageFirstFrame + x (rows 0 .. rows-1 = bins N/2 .. N/2 - rows + 1, with greyLevel's levels, so
// rows <= N/2 + 1); imageWidth is the row stride and every painted frame's column must lie inside
// it. Writes only those columns. levels holds rows * kLanePaintColumns bytes. magnitudes, when
// given, is a plane laid out as the image that gets each painted pixel's |X| (before the halving
// of the level), rounded to float.
void lanePaint(InstructionSet set, const LaneFrames& frames, std::int64_t firstFrame, std::int64_t endFrame,
               std::uint8_t* image, std::int64_t imageWidth, std::int64_t imageFirstFrame, std::int32_t rows,
               double* scratch, std::uint8_t* levels, float* magnitudes = nullptr);

}  // namespace spectrum
