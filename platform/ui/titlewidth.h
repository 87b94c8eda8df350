#pragma once
// The width a window needs for its whole title in a window manager's title bar. Title bars
// draw the title in a bold font, commonly no smaller than the application's (which grows
// with the screen's scale), beside the window's icon and up to three buttons (minimise,
// maximise, close: many window managers show all three on a dialog as well), each given
// about two lines of that font.
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

inline int titleWidth(const QWidget &window)
{
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    constexpr int furniture = 4;  // the icon and three buttons
    return fm.horizontalAdvance(window.windowTitle()) + furniture * 2 * fm.height();
}
