#pragma once
// Finds what a window cuts off beyond the width of its captions: the titles of its group
// boxes and tabs, its own title, word-wrapped labels and controls too low for a line of
// their text, controls standing out of the box that holds them, a grid with room for
// fewer than three rows, and the lists of its combo boxes.
#include <QStringList>

class QWidget;

namespace windowfit {

// The rows a grid shows at the least.
constexpr int kGridRows = 3;

// One line per fault found in the window as it is shown now.
QStringList clippedParts(const QWidget &window);

// One line per combo box of the window whose list, dropped down, is narrower than its
// items or stands out of the screen. Opens and closes each list, as a click would.
QStringList comboListFaults(QWidget &window);

}  // namespace windowfit
