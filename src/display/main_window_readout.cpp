// The status bar's readouts beyond time and frequency, and the marker they measure from.
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/level_mapping.h"
#include "analysis/spectrogram_builder.h"
#include "common/number_format.h"
#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "view/cursor_readout.h"
#include "view/frequency_band.h"
#include "view/level_readout.h"

#include <QScrollBar>

namespace spectrum {

namespace {
QStringList panelForms(const std::vector<std::string>& forms) {
  QStringList list;
  for (const std::string& form : forms) list.append(QString::fromStdString(form));
  return list;
}

// A press this close to the marker's point (in view pixels, each way) takes it away.
constexpr int kMarkerGrip = 3;
}  // namespace

ReadoutInput TForm1::readoutInputAt(int x, int y) const {
  ReadoutInput input;
  input.x = x;
  input.y = y;
  input.sampleCount = store_.sampleCount;
  input.sampleRate = store_.sampleRate;
  input.fftSize = store_.fftSize;
  input.scrollPosition = ScrollBar1->value();
  input.shiftIndex = ComboBox2->itemIndex();
  input.viewHeight = PaintBox2->viewHeight();
  if (!ViewMenu1->choices().band.whole()) {
    const FrequencyBand shown = shownBand();
    input.bandLowHz = shown.lowHz;
    input.bandHighHz = shown.highHz;
  }
  if (!zoom_.oneToOne()) {
    // The time of the first column the pixel covers.
    input.scrollPosition = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(zoomGeometry().columnsAt(ScrollBar1->value(), x).first,
                                 std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    input.x = 0;
  }
  return input;
}

bool TForm1::analysisShown() const {
  return store_.sampleCount > 0 && store_.fftSize > 0 && store_.shiftDivisor > 0 && !store_.viewImage.empty();
}

void TForm1::showCellReadout(int x, int y) {
  ++cellTicket_;  // an answer still on its way is for another cell
  const auto clear = [this] { StatusBar1->setPanelForms(StatusBar::kLevelPanel, {}); };
  if (!analysisShown() || x < 0 || y < 0 || x >= store_.viewImage.width() || y >= store_.viewImage.height()) {
    clear();
    return;
  }
  ColumnSpan span = zoomGeometry().columnsAt(ScrollBar1->value(), x);
  span.first = std::max<std::int64_t>(span.first, 0);
  span.end = std::min<std::int64_t>(span.end, store_.columnCount);
  const AnalysisSettings settings = analysisSettingsOf(store_);
  const std::optional<std::int32_t> row =
      spectrogramRowAt(y, store_.viewImage.height(), bandRows(ViewMenu1->choices().band, store_.sampleRate, store_.fftSize),
                       settings.rows());
  if (span.first >= span.end || !row) {
    clear();
    return;
  }
  CellReading cell;
  cell.level = store_.viewImage.pixel(x, y);
  cell.bin = settings.fftSize / 2 - *row;
  const bool pending = std::any_of(composer_.pending().begin(), composer_.pending().end(),
                                   [x](const ViewColumns& columns) { return x >= columns.first && x < columns.end; });
  const std::string separator = localeDecimalSeparator();
  if (span.end - span.first == 1) {
    const std::optional<LoudestFrame> frame = loudestFrame(signalSpanOf(store_), settings, span.first, span.end, cell.bin);
    cell.magnitude = frame->magnitude;
    cell.frame = span.first;
    // The picture has no level there yet; the one it will draw is the magnitude's.
    if (pending) cell.level = mappedLevel(tiles_.levelMapping(), *cell.magnitude);
    StatusBar1->setPanelForms(StatusBar::kLevelPanel, panelForms(levelReadoutForms(cell, separator)));
    return;
  }
  // An overview pixel: the cell is its columns' loudest in that bin, thousands of transforms away
  // at the coarsest zooms, so it is looked for off this thread.
  StatusBar1->setPanelForms(StatusBar::kLevelPanel, panelForms(levelReadoutForms(cell, separator)));
  const std::uint64_t ticket = cellTicket_;
  cellSearch_.start(signalSpanOf(store_), settings, span.first, span.end, cell.bin, ticket,
                    [this, cell, separator](std::uint64_t answered, const LoudestFrame& found) {
                      QMetaObject::invokeMethod(
                          this,
                          [this, cell, separator, answered, found]() mutable {
                            if (answered != cellTicket_) return;
                            cell.magnitude = found.magnitude;
                            cell.frame = found.column;
                            StatusBar1->setPanelForms(StatusBar::kLevelPanel, panelForms(levelReadoutForms(cell, separator)));
                          },
                          Qt::QueuedConnection);
                    });
}

void TForm1::showMarkerReadout(const ReadoutInput& input) {
  const std::optional<double> frequency = readoutFrequency(input);
  if (!marker_ || store_.sampleRate <= 0 || !frequency || !analysisShown()) {
    StatusBar1->setPanelForms(StatusBar::kMarkerPanel, {});
    return;
  }
  const std::int64_t hop = store_.fftSize / store_.shiftDivisor;
  const std::int64_t pointerSample = (std::int64_t{input.scrollPosition} + input.x) * hop;
  const double seconds = static_cast<double>(pointerSample - marker_->sample) / store_.sampleRate;
  StatusBar1->setPanelForms(StatusBar::kMarkerPanel, panelForms(markerReadoutForms(
                                                         seconds, *frequency - marker_->frequencyHz, localeDecimalSeparator())));
}

std::optional<QPoint> TForm1::markerInView() const {
  if (!marker_ || !analysisShown() || store_.sampleRate <= 0) return std::nullopt;
  const std::int64_t column = marker_->sample / (store_.fftSize / store_.shiftDivisor);
  const ZoomGeometry geometry = zoomGeometry();
  std::optional<std::int64_t> x = geometry.pixelOfColumn(ScrollBar1->value(), column);
  if (!x) return std::nullopt;
  // Zoomed in, a column is several pixels wide: the cross stands in its middle.
  if (geometry.zoom().kind == ZoomLevel::Kind::kIn) *x = std::min<std::int64_t>(*x + geometry.zoom().factor / 2, PaintBox2->viewWidth() - 1);
  FrequencyBand shown{0, store_.sampleRate / 2.0};
  if (!ViewMenu1->choices().band.whole()) shown = shownBand();
  const double height = PaintBox2->viewHeight();
  const long double y = height - (marker_->frequencyHz - shown.lowHz) / (shown.highHz - shown.lowHz) * height;
  const long double row = std::nearbyint(y);
  if (!(row >= 0 && row < height)) return std::nullopt;
  return QPoint(static_cast<int>(*x), static_cast<int>(row));
}

void TForm1::PaintBox2LeftPress(int x, int y) {
  guardedCall([&] {
    if (!analysisShown()) return;
    const std::optional<QPoint> shown = markerInView();
    if (shown && std::abs(shown->x() - x) <= kMarkerGrip && std::abs(shown->y() - y) <= kMarkerGrip) {
      removeMarker();
      return;
    }
    const ReadoutInput input = readoutInputAt(x, y);
    const std::int64_t column = std::int64_t{input.scrollPosition} + input.x;
    const std::optional<double> frequency = readoutFrequency(input);
    if (column < 0 || column >= store_.columnCount || !frequency) return;
    marker_ = MarkerPlace{column * (store_.fftSize / store_.shiftDivisor), *frequency};
    markerGeneration_ = store_.signalGeneration;
    markerFftSize_ = store_.fftSize;
    PaintBox2->setMarker(markerInView());
    showMarkerReadout(input);
  });
}

void TForm1::removeMarker() {
  marker_.reset();
  PaintBox2->setMarker(std::nullopt);
  StatusBar1->setPanelForms(StatusBar::kMarkerPanel, {});
}

void TForm1::placeMarker() {
  // A marker belongs to one signal and one transform size; another shift keeps its time.
  if (marker_ && (markerGeneration_ != store_.signalGeneration || markerFftSize_ != store_.fftSize)) removeMarker();
  PaintBox2->setMarker(markerInView());
}

std::int64_t TForm1::playStartColumn() const {
  if (markerInView()) return marker_->sample / (store_.fftSize / store_.shiftDivisor);
  return zoomGeometry().columnsAt(ScrollBar1->value(), 0).first;
}

}  // namespace spectrum
