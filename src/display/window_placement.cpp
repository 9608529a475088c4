/*
 * Fits a top-level window, frame included, into its screen's available area, and widens combo
 * boxes to fit their longest item. keepOnScreen measures the frame margins, or estimates them from
 * the style before the window manager has framed the window. It then applies clientKeptInside,
 * which grows the client rectangle by the margins, clamps it with keptInside and takes the margins
 * off again. FramePlacement repeats this once, on the first move that shows a real frame.
 */
#include "display/window_placement.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>

namespace spectrum {

QRect keptInside(const QRect& frame, const QRect& available) {
  if (available.isEmpty()) return frame;
  QRect kept = frame;
  kept.setWidth(std::min(frame.width(), available.width()));
  kept.setHeight(std::min(frame.height(), available.height()));
  // QRect::right() is left + width - 1, hence the + 1. Example: with an available area of 0 ..
  // 1919, a frame 800 wide at left 1500 moves to 1920 - 800 = 1120. The width was capped first, so
  // the upper bound is never below the lower one.
  kept.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - kept.width()));
  kept.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - kept.height()));
  return kept;
}

QRect clientKeptInside(const QRect& client, const QMargins& frame, const QRect& available) {
  const QRect framed = client.marginsAdded(frame);
  const QRect kept = keptInside(framed, available);
  // When nothing moves, the client rectangle comes back untouched rather than through the margins
  // round trip.
  return kept == framed ? client : kept.marginsRemoved(frame);
}

namespace {

QMargins frameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                       frame.bottom() - client.bottom());
  if (!known.isNull()) return known;
  // Not framed yet: a title bar and thin borders, as the style draws them.
  const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
  const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return {border, title + border, border, border};
}

// Waits for the window manager's frame (it moves the window when it puts the frame around it),
// then places the window once more and goes.
class FramePlacement : public QObject {
 public:
  // Parented to the window, so it is destroyed with the window if the awaited move never comes.
  explicit FramePlacement(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Move &&
        window_.isVisible() && window_.frameGeometry() != window_.geometry()) {
      // Removed before keepOnScreen, whose own move would otherwise come back into this filter.
      window_.removeEventFilter(this);
      keepOnScreen(window_);
      // Deleted later, because the object is still running its own eventFilter.
      deleteLater();
    }
    // The event is never consumed, so the window still receives it.
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

void keepOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect client = window.geometry();
  const QMargins frame = frameOf(window);
  const QRect kept = clientKeptInside(client, frame, screen->availableGeometry());
  if (kept == client) return;
  window.resize(kept.size());
  // move() places the frame's corner.
  window.move(kept.marginsAdded(frame).topLeft());
}

void keepOnScreenWhenFramed(QWidget& window) { new FramePlacement(window); }

int fittingWidth(const QComboBox& box, int designedWidth) {
  const QFontMetrics metrics = box.fontMetrics();
  int widest = 0;
  for (int i = 0; i < box.count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(box.itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = box.isEditable();
  const QSize needed =
      box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), &box);
  // The style adds the box's frame and arrow to the widest text, and the designed width acts as
  // the least width.
  return std::max(designedWidth, needed.width());
}

}  // namespace spectrum
