#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/view_composer.h"

namespace spectrum {

// The spectrogram row that view row y shows: the one holding the row's centre, of the band's rows
// (all rows when the band is empty) stretched onto viewHeight rows. Nothing outside the view.
std::optional<std::int32_t> spectrogramRowAt(std::int32_t y, std::int32_t viewHeight, ViewComposer::RowBand band,
                                             std::int32_t rows);

// A cell of the spectrogram as the level panel shows it.
struct CellReading {
  std::int32_t level = 0;            // the level the picture draws under the pointer
  std::optional<double> magnitude;   // |X| of the bin in the frame; nothing while it is searched for
  std::int64_t frame = 0;
  std::int32_t bin = 0;
};

// "Уровень: 87 · |X| = 174,2 (−39,5 дБ) · кадр 1234 · бин 56": |X| to a tenth, the decibels of the
// brightness scale (0 dB a full-scale sine at a bin; "−∞" for 0), frame and bin counted from 0.
// While the magnitude is searched for, "|X| = …" and no frame.
std::string levelReadoutText(const CellReading& cell, std::string_view decimalSeparator);
// That text first, then shorter forms for a narrow status bar: without the words before the
// numbers ("87 · 174,2 (−39,5 дБ) · кадр 1234 · бин 56"), without frame and bin, the level and the
// decibels alone.
std::vector<std::string> levelReadoutForms(const CellReading& cell, std::string_view decimalSeparator);

// Where the marker stands: the first sample of the frame it was set on and a frequency, which keep
// it in place through scroll, zoom, band and shift.
struct MarkerPlace {
  std::int64_t sample = 0;
  double frequencyHz = 0;
  bool operator==(const MarkerPlace&) const = default;
};

// "Δt = 1,25 c · Δf = −300 Гц · 1/Δt = 0,8 Гц" from the marker to the pointer's time and frequency:
// Δt to a millisecond and Δf to a hertz as the time and frequency panels round; 1/Δt to a
// thousandth of a hertz, or to three significant digits where it is below 0,1 Гц ("0,000312 Гц"),
// "—" when Δt is 0.
std::string markerReadoutText(double deltaSeconds, double deltaHz, std::string_view decimalSeparator);
// That text first, then shorter forms for a narrow status bar: without "=", without 1/Δt, the
// two differences alone.
std::vector<std::string> markerReadoutForms(double deltaSeconds, double deltaHz, std::string_view decimalSeparator);

}  // namespace spectrum
