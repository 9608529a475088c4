// The status bar's readouts beyond time and frequency, and the marker they measure from.
#include <QMetaObject>
#include <cstdlib>

#include "common/number_format.h"
#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "view/cursor_readout.h"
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
  return view_.readoutInputAt(x, y, ScrollBar1->value(), ComboBox2->itemIndex());
}

void TForm1::showCellReadout(int x, int y) {
  const std::string separator = localeDecimalSeparator();
  const auto show = [this, separator](const std::optional<CellReading>& cell) {
    std::vector<std::string> forms = cell ? levelReadoutForms(*cell, separator) : std::vector<std::string>();
    // The peak first, where a narrow panel still shows it.
    const std::string peak = showPointerSlice(cell);
    if (!peak.empty()) {
      for (std::string& form : forms) form = peak + " · " + form;
      forms.push_back(peak);
    }
    StatusBar1->setPanelForms(StatusBar::kLevelPanel, panelForms(forms));
  };
  // An overview pixel's loudest frame arrives on the search's thread, to be shown on this one
  // unless the pointer has moved to another cell meanwhile.
  const auto found = [this, show](std::uint64_t ticket, const CellReading& cell) {
    QMetaObject::invokeMethod(
        this,
        [this, show, ticket, cell] {
          if (view_.latestCell(ticket)) show(cell);
        },
        Qt::QueuedConnection);
  };
  show(view_.cellAt(x, y, ScrollBar1->value(), store_.viewImage, found));
}

void TForm1::showMarkerReadout(const ReadoutInput& input) {
  const std::optional<SpectrogramView::MarkerDistance> distance = view_.markerDistance(input);
  if (!distance) {
    StatusBar1->setPanelForms(StatusBar::kMarkerPanel, {});
    return;
  }
  StatusBar1->setPanelForms(StatusBar::kMarkerPanel, panelForms(markerReadoutForms(distance->seconds, distance->hertz,
                                                                                  localeDecimalSeparator())));
}

std::optional<QPoint> TForm1::markerInView() const {
  const std::optional<ViewPixel> pixel = view_.markerInView(ScrollBar1->value());
  if (!pixel) return std::nullopt;
  return QPoint(pixel->x, pixel->y);
}

void TForm1::PaintBox2LeftPress(int x, int y) {
  guarded([&] {
    if (!view_.analysisShown()) return;
    const std::optional<QPoint> shown = markerInView();
    if (shown && std::abs(shown->x() - x) <= kMarkerGrip && std::abs(shown->y() - y) <= kMarkerGrip) {
      removeMarker();
      return;
    }
    const ReadoutInput input = readoutInputAt(x, y);
    if (!view_.setMarker(input)) return;
    PaintBox2->setMarker(markerInView());
    showMarkerSlice();
    showMarkerReadout(input);
  });
}

void TForm1::removeMarker() {
  view_.removeMarker();
  PaintBox2->setMarker(std::nullopt);
  showMarkerSlice();
  StatusBar1->setPanelForms(StatusBar::kMarkerPanel, {});
}

void TForm1::placeMarker() {
  if (view_.dropStaleMarker()) removeMarker();
  PaintBox2->setMarker(markerInView());
  showMarkerSlice();
}

}  // namespace spectrum
