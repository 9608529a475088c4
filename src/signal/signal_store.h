#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/ap.h"
#include "common/grey_image.h"
#include "common/window_function.h"
#include "signal/sample_source.h"

namespace spectrum {

// The state every part of the viewer shares: the loaded signal and the analysis built from it.
// The application has exactly one; tests make their own.
// Invariants: 0 <= sampleCount <= samples->count() (sampleCount 0 without samples); fftSize == 0 means no valid analysis, and the
// loaders set fftSize and shiftDivisor to 0 together. The spectrogram of the last build is
// fftSize / 2 rows high and (sampleCount / fftSize) * shiftDivisor + 1 columns wide, column c
// holding the frame that starts at sample c * hop (hop = fftSize / shiftDivisor), row r holding bin
// fftSize / 2 - r; its columns are computed on demand (analysis/tiled_spectrogram.h), so no whole
// image of it need exist. signalGeneration changes with every signal a loader puts here, so that
// columns computed from an earlier signal are never taken for this one's.
struct SignalStore {
  // Where the signal's samples are read from as they are needed (the open file, or memory); only
  // the first sampleCount belong to the signal. Null before the first load.
  std::shared_ptr<const SampleSource> samples;
  std::int64_t sampleCount = 0;
  std::int32_t sampleRate = 0;        // Hz, taken from the file or the user as given (0 and negative too)
  TReal1DArray fftData;               // transform work buffer, 2 * fftSize values
  std::int32_t fftSize = 0;           // N of the last build, 64 .. 4096; 0 = no valid analysis
  std::int32_t shiftDivisor = 0;      // d of the last build, 1 .. 64; 0 = no valid analysis
  WindowFunction window = WindowFunction::kRect;  // the frames' window of the last build
  // The frame count of the last build (spectrogramFrameCount): frame starts 0, hop, ... below
  // sampleCount. The view scrolls over these, column c showing frame c; the image's column count
  // (spectrogramWidth) is another number.
  std::int64_t columnCount = 0;
  std::uint64_t signalGeneration = 0;
  GreyImage viewImage;                // the visible window, at the paint box's size
};

}  // namespace spectrum
