#pragma once
// Finds what of a window lies beyond the available area of its screen: the window's frame,
// every control a person must reach (buttons, fields, lists) that the screen or the
// window's own edges cut off, and the buttons its scrolled fields take out of sight.
#include <QImage>
#include <QStringList>

class QWidget;

namespace windowfit {

// One line per fault of the window as it is shown now.
QStringList offScreenParts(const QWidget &window);

// Whether the widget is the viewport of a scrolled area: what lies in it is brought into
// view by scrolling.
bool isScrollViewport(const QWidget &w);

// Whether a scrolled area within the window shows the widget only in part or not at all:
// the parts scrolled away are not drawn.
bool scrolledOutOfView(const QWidget &w, const QWidget &window);

// The window drawn at the given ratio of device pixels to its own, on its own background.
QImage rendered(QWidget &window, qreal ratio);

}  // namespace windowfit
