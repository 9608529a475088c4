#pragma once

#include <QRect>

class QComboBox;
class QWidget;

namespace spectrum {

// The frame moved, and shrunk only where it is larger, so that it lies inside the available
// area; a frame already inside stays as it is.
QRect keptInside(const QRect& frame, const QRect& available);

// The window placed so by its screen's available area (the desktop without panels).
void keepOnScreen(QWidget& window);

// The designed width of a combo box, or more when its longest item needs more in the current
// style and font.
int fittingWidth(const QComboBox& box, int designedWidth);

}  // namespace spectrum
