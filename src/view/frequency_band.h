#pragma once

#include <cstdint>

#include "view/view_composer.h"

namespace spectrum {

// A band of frequencies to show stretched over the view's height, in Hz; an empty band (high not
// above low) is the whole range, 0 to half the sample rate, which the picture shows by default.
struct FrequencyBand {
  double lowHz = 0;
  double highHz = 0;
  bool whole() const { return !(highHz > lowHz); }
  bool operator==(const FrequencyBand&) const = default;
};

// Row r of a spectrogram of N / 2 rows shows bin N / 2 - r and, as the readout reads the picture,
// the frequencies ((N / 2 - r - 1) rate / N, (N / 2 - r) rate / N]. The rows of a band are those
// whose frequencies meet [low, high], at least one; the whole range gives the default band (every
// row), and so does a band that covers every row.
ViewComposer::RowBand bandRows(const FrequencyBand& band, std::int32_t sampleRate, std::int32_t fftSize);

// The frequencies the shown rows span, low to high, as the readout and the axis read them.
FrequencyBand shownFrequencies(const ViewComposer::RowBand& rows, std::int32_t sampleRate, std::int32_t fftSize);

// The band narrowed (factor < 1) or widened (> 1) about the frequency under the pointer, which
// keeps its place; kept within [0, nyquist] and at least minimumWidth wide. A band that grows to
// the whole range becomes the whole range.
FrequencyBand zoomedBand(const FrequencyBand& band, double pointerHz, double factor, double nyquist,
                         double minimumWidth);

}  // namespace spectrum
