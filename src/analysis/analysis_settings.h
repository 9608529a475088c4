#pragma once

#include <cstdint>
#include <memory>

#include "common/window_function.h"
#include "signal/sample_source.h"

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

// The samples an analysis reads: [0, count) of the source. Frames reaching past count see zeros.
// A span keeps its source alive, so work still running on it never reads a closed file.
struct SignalSpan {
  SignalSpan() = default;
  SignalSpan(std::shared_ptr<const SampleSource> source, std::int64_t count);
  // Samples in memory that outlive the span.
  SignalSpan(const std::int16_t* data, std::int64_t count);

  std::shared_ptr<const SampleSource> source;
  std::int64_t count = 0;
  const std::int16_t* data = nullptr;  // the source's samples when it keeps them in memory, else null
};

// Whether two spans read the same samples.
bool sameSamples(const SignalSpan& a, const SignalSpan& b);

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
