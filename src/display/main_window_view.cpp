// The window's part in the «Вид» choices: the look, the band, the scales and what is remembered.
#include <QComboBox>
#include <QScrollBar>
#include <cmath>
#include <new>

#include "analysis/window_table.h"
#include "common/app_error.h"
#include "common/number_format.h"
#include "display/axis_widget.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/view_menu.h"
#include "display/window_placement.h"

namespace spectrum {

namespace {

// One notch of the wheel narrows the band to this share of its width (or widens it back).
constexpr double kBandNotch = 0.8;

// As the window's guarded(): the handlers here are user actions, whose failures are shown.
template <class Body, class Report>
void showingFailures(Body&& body, Report&& report) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    report("Out of memory");
  } catch (const std::exception& error) {
    report(error.what());
  }
}

}  // namespace


FrequencyBand TForm1::shownBand() const {
  return shownFrequencies(bandRows(ViewMenu1->choices().band, store_.sampleRate, store_.fftSize), store_.sampleRate,
                          store_.fftSize);
}

void TForm1::applyBand() {
  tiles_.setLevelMapping(ViewMenu1->choices().levels);
  composer_.setRowBand(bandRows(ViewMenu1->choices().band, store_.sampleRate, store_.fftSize));
}

double TForm1::columnsPerViewPixel() const {
  const ZoomLevel& zoom = zoom_;
  if (zoom.kind == ZoomLevel::Kind::kIn) return 1.0 / zoom.factor;
  if (zoom.kind == ZoomLevel::Kind::kOut) return zoom.factor;
  return static_cast<double>(store_.columnCount) / std::max(PaintBox2->viewWidth(), 1);
}

void TForm1::updateAxes() {
  if (!ViewMenu1->choices().axes || store_.sampleRate <= 0 || store_.fftSize <= 0 || store_.shiftDivisor <= 0) {
    TimeAxis->setTicks({});
    FrequencyAxis->setTicks({});
    return;
  }
  const std::string separator = localeDecimalSeparator();
  const double secondsPerColumn = static_cast<double>(store_.fftSize / store_.shiftDivisor) / store_.sampleRate;
  const bool clock = static_cast<double>(store_.sampleCount) / store_.sampleRate >= 3600;
  // The axes are drawn in points: a point holds columnScale() view pixels, and a view pixel the
  // columns the zoom gives it.
  const ZoomGeometry geometry = zoomGeometry();
  const double columnsPerPixel = columnsPerViewPixel();
  const double firstColumn = static_cast<double>(geometry.columnsAt(ScrollBar1->value(), 0).first);
  TimeAxis->setTicks(timeTicks(firstColumn * secondsPerColumn,
                               secondsPerColumn * columnsPerPixel * PaintBox2->columnScale(), PaintBox2->width(),
                               TimeAxis->labelSpacing(), clock, separator));
  const FrequencyBand shown = shownBand();
  FrequencyAxis->setTicks(
      frequencyTicks(shown.lowHz, shown.highHz, PaintBox2->height(), FrequencyAxis->labelSpacing(), separator));
}

void TForm1::viewChoicesChanged() {
  showingFailures([&] {
    const ViewChoices& choices = ViewMenu1->choices();
    tiles_.setLevelMapping(choices.levels);
    PaintBox2->setColourMap(choices.palette);
    PaintBox2->setDevicePixelColumns(choices.devicePixels);
    FrequencyAxis->setVisible(choices.axes);
    TimeAxis->setVisible(choices.axes);
    PaintBox2->update();
  }, [this](const std::string& message) { reportFailure(message); });
}

void TForm1::askFrequencyBand() {
  showingFailures([&] {
    const double nyquist = store_.sampleRate > 0 ? store_.sampleRate / 2.0 : 24000.0;
    const FrequencyBand band = ViewMenu1->choices().band;
    const auto number = [](double hz) { return fixedText(hz, std::fmod(hz, 1.0) == 0 ? 0 : 1, "."); };
    const std::string current =
        band.whole() ? "0-" + number(nyquist) : number(band.lowHz) + "-" + number(band.highHz);
    const std::string answer = dialogs_.inputBox("Полоса частот", "От и до, Гц:", current);
    if (answer == current) return;
    const std::optional<FrequencyBand> typed = parseFrequencyBand(answer);
    if (!typed) throw AppError("Полоса частот задаётся двумя числами, от и до, например 300-3400");
    ViewChoices choices = ViewMenu1->choices();
    choices.band = *typed;
    if (choices.band.lowHz <= 0 && choices.band.highHz >= nyquist) choices.band = {};
    ViewMenu1->setChoices(choices);
  }, [this](const std::string& message) { reportFailure(message); });
}

void TForm1::PaintBox2ShiftWheel(double steps, int y) {
  showingFailures([&] {
    if (store_.sampleCount <= 0 || store_.sampleRate <= 0 || store_.fftSize <= 0 || PaintBox2->viewHeight() <= 0) return;
    const FrequencyBand shown = shownBand();
    const double pointer =
        shown.lowHz + (shown.highHz - shown.lowHz) * (PaintBox2->viewHeight() - y) / PaintBox2->viewHeight();
    const double nyquist = store_.sampleRate / 2.0;
    // Two bins at least, so that a band always shows something to tell apart.
    const double leastWidth = 2.0 * store_.sampleRate / store_.fftSize;
    ViewChoices choices = ViewMenu1->choices();
    choices.band = zoomedBand(choices.band.whole() ? FrequencyBand{} : shown, pointer, std::pow(kBandNotch, steps),
                              nyquist, leastWidth);
    ViewMenu1->setChoices(choices);
  }, [this](const std::string& message) { reportFailure(message); });
}

void TForm1::restoreSettings(const StoredSettings& settings) {
  ViewMenu1->setChoices(settings.view);
  viewChoicesChanged();
  ComboBox4->setCurrentIndex(windowIndex(settings.window));
  if (settings.geometry) {
    resize(settings.geometry->size());
    move(settings.geometry->topLeft());
  }
  keepOnScreen(*this);
}

StoredSettings TForm1::settingsToStore() const {
  StoredSettings settings;
  settings.view = ViewMenu1->choices();
  settings.window = windowAtIndex(ComboBox4->currentIndex()).value_or(WindowFunction::kRect);
  settings.geometry = QRect(pos(), size());
  return settings;
}

}  // namespace spectrum
