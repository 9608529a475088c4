#pragma once

#include <cstdint>

#include "common/window_function.h"

namespace spectrum {

// The choices a spectrogram is computed with. Frames are fftSize samples long and start hop()
// samples apart, each weighted with the window before its transform (analysis/window_table.h);
// the image has rows() rows, row r holding bin fftSize / 2 - r.
struct AnalysisSettings {
  std::int32_t fftSize = 0;       // 64 .. 4096, a power of two
  std::int32_t shiftDivisor = 0;  // 1, 2, 4 .. 64
  WindowFunction window = WindowFunction::kRect;

  std::int64_t hop() const { return fftSize / shiftDivisor; }
  std::int32_t rows() const { return fftSize / 2; }
  bool operator==(const AnalysisSettings&) const = default;
};

// The samples an analysis reads: [0, count) of data. Frames reaching past count see zeros.
struct SignalSpan {
  const std::int16_t* data = nullptr;
  std::int64_t count = 0;
};

// Columns of the spectrogram image: d columns per whole N samples, plus one. Not the number of
// frames: frames whose column is this width or more are never shown.
inline std::int64_t spectrogramWidth(std::int64_t sampleCount, const AnalysisSettings& settings) {
  return (sampleCount / settings.fftSize) * settings.shiftDivisor + 1;
}

// Frame starts 0, hop, 2 hop, ... below sampleCount.
inline std::int64_t spectrogramFrameCount(std::int64_t sampleCount, const AnalysisSettings& settings) {
  const std::int64_t hop = settings.hop();
  return sampleCount <= 0 ? 0 : (sampleCount + hop - 1) / hop;
}

}  // namespace spectrum
