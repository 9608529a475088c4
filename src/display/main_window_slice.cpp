// The spectrum slice under the picture: the exact spectrum of the frame under the pointer (an
// overview pixel's loudest, as the level panel reads it) and of the marker's frame.
#include "common/number_format.h"
#include "display/main_window.h"
#include "display/slice_widget.h"
#include "display/view_menu.h"
#include "view/spectrum_slice.h"

namespace spectrum {

std::string TForm1::showPointerSlice(const std::optional<CellReading>& cell) {
  if (!ViewMenu1->choices().slice || !cell || !cell->magnitude) return {};
  std::vector<double> magnitudes;
  if (!view_.frameSpectrum(cell->frame, magnitudes)) return {};
  const FrequencyBand band = view_.shownBand();
  SpectrumSlice->setScale(view_.binHz(), band, ViewMenu1->choices().levels.floorDb,
                          ViewMenu1->choices().frequencyScale);
  const std::optional<SlicePeak> peak = slicePeak(magnitudes, view_.binHz(), band);
  SpectrumSlice->setPointerSpectrum(std::move(magnitudes));
  return peak ? slicePeakText(peak->frequencyHz, localeDecimalSeparator()) : std::string();
}

void TForm1::showMarkerSlice() {
  if (!ViewMenu1->choices().slice) return;
  SpectrumSlice->setScale(view_.binHz(), view_.shownBand(), ViewMenu1->choices().levels.floorDb,
                          ViewMenu1->choices().frequencyScale);
  // A curve of another transform size than the one shown is of no use.
  const auto bins = static_cast<std::size_t>(store_.fftSize / 2 + 1);
  if (SpectrumSlice->pointerSpectrum().size() != bins) SpectrumSlice->setPointerSpectrum({});
  std::vector<double> magnitudes;
  const std::optional<std::int64_t> column = view_.markerColumn();
  if (!column || !view_.frameSpectrum(*column, magnitudes)) magnitudes.clear();
  SpectrumSlice->setMarkerSpectrum(std::move(magnitudes));
}

}  // namespace spectrum
