#pragma once

#include <QMargins>
#include <QRect>

class QComboBox;
class QWidget;

namespace spectrum {

// The frame moved, and shrunk only where it is larger, so that it lies inside the available
// area; a frame already inside stays as it is.
QRect keptInside(const QRect& frame, const QRect& available);

// The client area moved, and shrunk only where it must be, so that it and the frame around it
// (the window manager's title bar and borders) lie inside the available area.
QRect clientKeptInside(const QRect& client, const QMargins& frame, const QRect& available);

// The window placed so by its screen's available area (the desktop without panels). Before the
// window manager has framed it, its frame is taken to be the style's title bar and borders.
void keepOnScreen(QWidget& window);

// Places the window once more when the window manager has given it its real frame (after it first
// shows), where the frame first assumed was smaller.
void keepOnScreenWhenFramed(QWidget& window);

// The designed width of a combo box, or more when its longest item needs more in the current
// style and font.
int fittingWidth(const QComboBox& box, int designedWidth);

}  // namespace spectrum
