// The window's part in the «Вид» choices: the look, the band, the scales and what is remembered.
#include <QComboBox>
#include <QScrollBar>
#include <cmath>

#include "analysis/window_table.h"
#include "common/app_error.h"
#include "common/number_format.h"
#include "display/axis_widget.h"
#include "display/language_menu.h"
#include "display/legend_widget.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/recent_files_menu.h"
#include "display/slice_widget.h"
#include "display/view_menu.h"
#include "display/window_placement.h"

namespace spectrum {

namespace {

// One notch of the wheel narrows the band to this share of its width (or widens it back).
constexpr double kBandNotch = 0.8;

}  // namespace


void TForm1::updateAxes() {
  // With the axes off, or any of rate, transform size or shift divisor not positive, both axes are
  // emptied and the legend is left as it was.
  if (!ViewMenu1->choices().axes || store_.sampleRate <= 0 || store_.fftSize <= 0 || store_.shiftDivisor <= 0) {
    TimeAxis->setTicks({});
    FrequencyAxis->setTicks({});
    return;
  }
  const std::string separator = localeDecimalSeparator();
  // The axes are drawn in points: a point holds columnScale() view pixels.
  const AxesPlacement placement = view_.axesPlacement(ScrollBar1->value());
  // Seconds per column times columnScale() gives seconds per point, to match the widths here,
  // which are in points. Example: at scale 2, 0.01 s per column makes 0.02 s per point.
  TimeAxis->setTicks(timeTicks(placement.firstSecond, placement.secondsPerColumn * PaintBox2->columnScale(),
                               PaintBox2->width(), TimeAxis->labelSpacing(), placement.clock, separator));
  FrequencyAxis->setTicks(scaledFrequencyTicks(placement.scale, placement.shown, PaintBox2->height(),
                                               FrequencyAxis->labelSpacing(), separator));
  const ViewChoices& choices = ViewMenu1->choices();
  Legend->setLegend(choices.levels, choices.palette, PaintBox2->height(), separator);
}

// Each choice goes to the view model, the paint box and the side widgets. The marker's slice and
// the viewport are then reread before the repaint is asked for.
void TForm1::viewChoicesChanged() {
  guarded([&] {
    const ViewChoices& choices = ViewMenu1->choices();
    view_.setLook(choices);
    PaintBox2->setColourMap(choices.palette);
    PaintBox2->setDevicePixelColumns(choices.devicePixels);
    FrequencyAxis->setVisible(choices.axes);
    TimeAxis->setVisible(choices.axes);
    Legend->setVisible(choices.axes);
    SpectrumSlice->setVisible(choices.slice);
    showMarkerSlice();
    readViewport();
    PaintBox2->update();
  });
}

void TForm1::askFrequencyBand() {
  guarded([&] {
    // Without a recording, the prompt's upper end falls back to 24000 Hz.
    const double nyquist = store_.sampleRate > 0 ? store_.sampleRate / 2.0 : 24000.0;
    const FrequencyBand band = ViewMenu1->choices().band;
    // Whole numbers print with no decimals, others with one: 3400 gives "3400" and 3400.5 gives
    // "3400.5".
    const auto number = [](double hz) { return fixedText(hz, std::fmod(hz, 1.0) == 0 ? 0 : 1, "."); };
    const std::string current =
        band.whole() ? "0-" + number(nyquist) : number(band.lowHz) + "-" + number(band.highHz);
    const std::string answer =
        dialogs_.inputBox(tr("Полоса частот").toStdString(), tr("От и до, Гц:").toStdString(), current);
    // inputBox returns the default text on cancel, so both a cancel and an unchanged answer end
    // here without parsing.
    if (answer == current) return;
    const std::optional<FrequencyBand> typed = parseFrequencyBand(answer);
    if (!typed) throw AppError(tr("Полоса частот задаётся двумя числами, от и до, например 300-3400").toStdString());
    ViewChoices choices = ViewMenu1->choices();
    choices.band = *typed;
    // A band from 0 or below up to Nyquist or beyond becomes a default-constructed band. Example:
    // at 48000 Hz, typing 0-24000 gives {}.
    if (choices.band.lowHz <= 0 && choices.band.highHz >= nyquist) choices.band = {};
    ViewMenu1->setChoices(choices);
  });
}

void TForm1::PaintBox2ShiftWheel(double steps, int y) {
  guarded([&] {
    if (store_.sampleCount <= 0 || store_.sampleRate <= 0 || store_.fftSize <= 0 || PaintBox2->viewHeight() <= 0) return;
    ViewChoices choices = ViewMenu1->choices();
    // Each notch scales the band by 0.8 to the power of steps: 2 gives 0.64, -1 gives 1.25.
    choices.band = view_.zoomedBandAt(y, std::pow(kBandNotch, steps));
    ViewMenu1->setChoices(choices);
  });
}

// The choices, the language and the slice height are set before viewChoicesChanged() applies them.
// Geometry is restored before keepOnScreen, and maximising comes last.
void TForm1::restoreSettings(const StoredSettings& settings) {
  ViewMenu1->setChoices(settings.view);
  LanguageMenu1->setSpoken(settings.language);
  SpectrumSlice->setSliceHeight(settings.sliceHeight);
  viewChoicesChanged();
  ComboBox4->setCurrentIndex(windowIndex(settings.window));
  if (settings.geometry) {
    resize(settings.geometry->size());
    move(settings.geometry->topLeft());
  }
  keepOnScreen(*this);
  if (settings.maximized) setWindowState(windowState() | Qt::WindowMaximized);
  RecentMenu1->setFiles(settings.recentFiles);
  dataRate_ = settings.dataRate;
}

StoredSettings TForm1::settingsToStore() const {
  StoredSettings settings;
  settings.view = ViewMenu1->choices();
  settings.maximized = isMaximized();
  // Maximised, the place kept is the one the window goes back to; the frame's corner lies as far
  // from the client area as it does now.
  const QRect normal = settings.maximized ? normalGeometry() : geometry();
  // geometry() is the client area and pos() the frame's corner. With the client at (108,131) and
  // the frame at (100,100), (8,31) is subtracted, so a normal area at (208,231) is stored as
  // (200,200).
  settings.geometry = QRect(normal.topLeft() - (geometry().topLeft() - pos()), normal.size());
  settings.recentFiles = RecentMenu1->files();
  settings.dataRate = dataRate_;
  settings.language = LanguageMenu1->chosen();
  // A combo index that names no window function is stored as the rectangular one.
  settings.window = windowAtIndex(ComboBox4->currentIndex()).value_or(WindowFunction::kRect);
  settings.sliceHeight = SpectrumSlice->sliceHeight();
  return settings;
}

}  // namespace spectrum
