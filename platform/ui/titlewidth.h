#pragma once
// The width a window needs for its whole title in a window manager's title bar: the text in
// the window's font (which grows with the screen's scale) beside the window's icon and its
// buttons, each given about two lines of that font.
#include <QFontMetrics>
#include <QWidget>

inline int titleWidth(const QWidget &window)
{
    const QFontMetrics fm(window.font());
    int furniture = 2;  // the icon and the close button
    if (window.windowFlags() & Qt::WindowMinimizeButtonHint)
        ++furniture;
    if (window.windowFlags() & Qt::WindowMaximizeButtonHint)
        ++furniture;
    return fm.horizontalAdvance(window.windowTitle()) + furniture * 2 * fm.height();
}
