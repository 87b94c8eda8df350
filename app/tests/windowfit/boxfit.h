#pragma once
// Finds what a window cuts off beyond the width of its captions: the titles of its group
// boxes and tabs, its own title, word-wrapped labels and controls too low for a line of
// their text, controls standing out of the box that holds them, a grid with room for
// fewer than three rows, the lists of its combo boxes, and box borders a scaled screen
// does not draw.
#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace windowfit {

// The rows a grid shows at the least.
constexpr int kGridRows = 3;

// One line per fault found in the window as it is shown now.
QStringList clippedParts(const QWidget &window);

// One line per combo box of the window whose list, dropped down, is narrower than its
// items or stands out of the screen. Opens and closes each list, as a click would.
QStringList comboListFaults(QWidget &window);

// One line per framed panel or group box of the window with a side of its border not
// drawn when the window is painted at `ratio` device pixels to a pixel, as on a screen
// scaled by a fraction: a border drawn astride the box's edge loses its outer half there.
QStringList unseenBorders(QWidget &window, qreal ratio);

}  // namespace windowfit
