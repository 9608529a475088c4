#pragma once

#include <cstdint>
#include <string>

#include "signal/signal_store.h"

namespace spectrum {

// What the builder reads from the window's controls at the moment of a build request.
struct BuildRequest {
  std::string fftSizeText;      // text of ComboBox1's selected item, "" when none is selected
  std::int32_t shiftIndex = 0;  // ComboBox2's ItemIndex: 0 .. 6, -1 when none is selected
  std::int32_t viewWidth = 0;   // PaintBox2's size in pixels
  std::int32_t viewHeight = 0;
};

// The shift divisor d = Round(2^(k+1) / 2) for item index k: 1, 2, 4, ... 64 for k = 0 .. 6.
std::int32_t shiftDivisorForIndex(std::int32_t shiftIndex);

// Brings store.spectrogram and store.viewImage up to date with the request. Returns at once,
// changing nothing, when the FFT size, the shift divisor and the view size match the last build;
// otherwise rebuilds everything from store.samples and returns true.
// Throws AppError: the conversion error for an FFT size text that is not an integer (before
// anything changes), and "Out of system resources" when the image cannot be had.
bool makeFFT(SignalStore& store, const BuildRequest& request);

}  // namespace spectrum
