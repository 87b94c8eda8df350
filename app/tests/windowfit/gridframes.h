#pragma once
// Finds the grids and lists of a window whose frame a person does not see whole: a side
// drawn where the screen shows no pixel of it, or cut off by what holds the grid (a page of
// tabs, a scrolled area's view, the window's edge).
#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace windowfit {

// One line per side of a framed list or grid that the window, painted at `ratio` device
// pixels to a pixel, does not show in the colour the same list shows it in at one to one.
QStringList unseenGridFrames(QWidget &window, qreal ratio);

// One line per framed list or grid that stands beyond what holds it: beyond the rectangle of
// a widget around it, or, in a scrolled area, larger than its view, so that no scrolling shows
// all of its frame, or shown in part, cut by the view's edge (one wholly out of the view is
// brought into it by scrolling).
QStringList cutGridFrames(const QWidget &window);

}  // namespace windowfit
