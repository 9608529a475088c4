// The window's ways through time: the zoom box and zoom steps, the picture's keys and wheel, and
// «Перейти к времени…». Apart from main_window.cpp so that its hooks there stay few.
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "common/number_format.h"
#include "display/item_combo_box.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "view/go_to_time.h"

namespace spectrum {

void TForm1::applyZoom(const ZoomLevel& zoom, int x) {
  ComboBox3->setItemIndex(itemOfZoom(zoom));
  if (zoom == view_.zoom()) return;
  const std::int32_t value = view_.zoomTo(zoom, x, ScrollBar1->value());
  {
    // One composition for the new range and position, not one for each.
    const QSignalBlocker blocker(ScrollBar1);
    ScrollBar1->setMaximum(zoomGeometry().scrollMaximum());
    ScrollBar1->setValue(value);
  }
  if (store_.sampleCount > 0) showFFT();
}

void TForm1::ComboBox3Change() {
  guarded([this] {
    // Typed text that names no zoom leaves the view as it is.
    if (ComboBox3->itemIndex() >= 0) applyZoom(zoomOfItem(ComboBox3->itemIndex()), PaintBox2->viewWidth() / 2);
  });
}

void TForm1::zoomAbout(int steps, int x) {
  guarded([&] { applyZoom(zoomStep(view_.zoom(), steps, view_.frameCount(), PaintBox2->viewWidth()), x); });
}

void TForm1::stepView(ViewStep step) {
  guarded([&] { ScrollBar1->setValue(scrollValueAfter(step, ScrollBar1->value(), zoomGeometry(), PaintBox2->viewWidth())); });
}

void TForm1::wheelView(int angleDelta, bool wholeViews) {
  guarded([&] {
    ScrollBar1->setValue(
        scrollValueAfterWheel(angleDelta, wholeViews, ScrollBar1->value(), zoomGeometry(), PaintBox2->viewWidth()));
  });
}

void TForm1::N6Click() {
  guarded([this] {
    if (store_.sampleCount <= 0 || view_.hop() <= 0) return;
    const std::string separator = localeDecimalSeparator();
    const std::int64_t hop = view_.hop();
    const std::int64_t left = view_.leftColumn(ScrollBar1->value());
    // The field starts at the left edge's time; giving it back unchanged (or cancelling) moves nothing.
    const std::string current =
        formatThousandths(static_cast<std::int64_t>(std::llround(static_cast<long double>(left) * hop * 1000 /
                                                                 std::max(store_.sampleRate, 1))),
                          separator);
    const std::string text =
        dialogs_.inputBox(tr("Перейти к времени").toStdString(), tr("Время (с):").toStdString(), current);
    if (text == current) return;
    const GoToTimeAnswer answer =
        columnOfTimeText(text, separator, store_.sampleCount, store_.sampleRate, hop);
    if (answer.column < 0) {
      dialogs_.showError(answer.refusal);
      return;
    }
    ScrollBar1->setValue(zoomGeometry().scrollValueFor(answer.column, 0));
  });
}

}  // namespace spectrum
