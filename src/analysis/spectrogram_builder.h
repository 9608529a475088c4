#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis_settings.h"
#include "signal/signal_store.h"

namespace spectrum {

// What the builder reads from the window's controls at the moment of a build request.
struct BuildRequest {
  std::string fftSizeText;      // text of ComboBox1's selected item, "" when none is selected
  std::int32_t shiftIndex = 0;  // ComboBox2's ItemIndex: 0 .. 6, -1 when none is selected
  std::int32_t viewWidth = 0;   // PaintBox2's size in pixels
  std::int32_t viewHeight = 0;
  WindowFunction window = WindowFunction::kRect;  // the «Окно» box's choice
};

// The largest view image, in pixels, that a build asks for: 8 GiB at one byte per pixel. A larger
// one fails like an allocation that the system refuses, instead of driving the machine into
// swapping or the out-of-memory killer.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{8} << 30;

// The shift divisor d = Round(2^(k+1) / 2) for item index k: 1, 2, 4, ... 64 for k = 0 .. 6.
// Any other index gives 0, which is no usable divisor (for k = -1 the formula gives Round(0.5) = 0).
std::int32_t shiftDivisorForIndex(std::int32_t shiftIndex);

// The settings of the store's last build, and its signal as the analysis reads it.
AnalysisSettings analysisSettingsOf(const SignalStore& store);
SignalSpan signalSpanOf(const SignalStore& store);

// Brings the store's analysis up to date with the request. Returns at once, changing nothing,
// when the FFT size, the shift divisor, the window and the view size match the last build;
// otherwise sets fftSize, shiftDivisor, window, fftData's length and columnCount for the new
// settings, makes a new white
// viewImage at the view size, and returns true. No column is computed here: the spectrogram's
// columns come on demand from a column source (analysis/tiled_spectrogram.h) for these settings.
// Without a selected shift item (index outside 0 .. 6) the divisor of the last build is kept, or
// 1 when there is none. A negative view width or height counts as 0.
// Throws AppError: the conversion error for an FFT size text that is not an integer, and
// "Invalid FFT size" for an integer that is not a power of two from 64 to 4096, both before
// anything changes; "Out of system resources" when the view image cannot be allocated (the system
// refuses the memory, or it has more than pixelLimit pixels). After that failure fftSize and
// shiftDivisor hold the new values and the view image is empty, so the next request with a
// non-empty view rebuilds again.
bool makeFFT(SignalStore& store, const BuildRequest& request, std::uint64_t pixelLimit = kMaxImagePixels);
// The same for typed settings (a command line, a benchmark), which must be selectable ones.
bool makeFFT(SignalStore& store, const AnalysisSettings& settings, std::int32_t viewWidth, std::int32_t viewHeight,
             std::uint64_t pixelLimit = kMaxImagePixels);

// Whether makeFFT would rebuild for this request; false when the request would fail before any work.
bool rebuildPending(const SignalStore& store, const BuildRequest& request) noexcept;

// Whether the settings are ones the window offers: N a power of two from 64 to 4096, d from 1 to 64.
bool selectableSettings(const AnalysisSettings& settings);

}  // namespace spectrum
