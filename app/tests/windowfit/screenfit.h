#pragma once
// Finds what of a window lies beyond the available area of its screen: the window's frame,
// every control a person must reach (buttons, fields, lists) that the screen or the
// window's own edges cut off, and the buttons its scrolled fields take out of sight.
#include <QStringList>

class QWidget;

namespace windowfit {

// One line per fault of the window as it is shown now.
QStringList offScreenParts(const QWidget &window);

// Whether the widget is the viewport of a scrolled area: what lies in it is brought into
// view by scrolling.
bool isScrollViewport(const QWidget &w);

}  // namespace windowfit
