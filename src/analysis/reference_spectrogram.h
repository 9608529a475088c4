#pragma once

#include <cstdint>

#include "analysis/analysis_settings.h"
#include "common/grey_image.h"

namespace spectrum {

// How many neighbouring frames have their levels gathered before they go into the image. The
// image is row-major, so a batch turns one strided byte per row and frame into one run per row;
// 64 columns make that run a whole cache line. Measured in bench/ against batches of 1 to 32.
inline constexpr std::int32_t kFramesPerBatch = 64;

// The grey level of one bin of a transformed frame: min(255, round(|re + i*im| * 0.5)), a tie
// going to the even neighbour (the default rounding mode).
std::uint8_t greyLevel(double re, double im);

// Fills points (n complex values, re and im interleaved) with the frame starting at start: the
// samples below the signal's end as real parts, then zeros.
void loadFrame(const SignalSpan& signal, std::int32_t n, std::int64_t start, double* points);
// The same frame weighted: real part j is (sample or 0) * weights[j], as the lane kernels load it.
// Null weights (the rectangular window) load the frame unweighted, as above.
void loadFrame(const SignalSpan& signal, std::int32_t n, std::int64_t start, const double* weights, double* points);

// The straightforward frame loop, one complexFFT per frame: the reference that every fast path
// (whole-image lanes, tiles) must match pixel for pixel. Frames start at 0, hop, 2 * hop, ... for
// every start below signal.count; each frame is samples [start, start + fftSize) as real points,
// zeros past the end of the signal, weighted with the settings' window (frameWeights), transformed
// with complexFFT (inverse). Column c of image gets
// frame c, row r bin fftSize / 2 - r; bin 0 and frames past the last column are computed but
// written nowhere. framesPerBatch (at least 1) frames are written out together.
// Returns the number of frames.
// Preconditions: fftSize a power of two of at least 2, shiftDivisor in 1 .. fftSize, image
// already sized (usually spectrogramWidth x rows, white).
std::int32_t paintSpectrogramFrames(const SignalSpan& signal, const AnalysisSettings& settings, GreyImage& image,
                                    std::int32_t framesPerBatch = kFramesPerBatch);

}  // namespace spectrum
