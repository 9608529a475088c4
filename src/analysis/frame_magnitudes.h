#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysis_settings.h"
#include "common/ap.h"

namespace spectrum {

// The magnitudes |X_k| = sqrt(re^2 + im^2), k = 0 .. fftSize / 2, of the frame of one spectrogram
// column, weighted with the settings' window and transformed exactly as the reference picture does (its level is min(255, round(|X| / 2))
// in the picture's own scale): the numbers behind the levels, not read back from them.
class FrameMagnitudes {
 public:
  explicit FrameMagnitudes(std::int32_t fftSize);
  // magnitudes[k] for k in [0, fftSize / 2]; the frame starts at column * hop, zeros past the end.
  void compute(const SignalSpan& signal, const AnalysisSettings& settings, std::int64_t column,
               std::vector<double>& magnitudes);

 private:
  std::int32_t fftSize_;
  TReal1DArray points_;
};

}  // namespace spectrum
