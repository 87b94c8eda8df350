#pragma once
// Windows are designed for a screen of their size or larger; a small screen, or one that
// scales every window by a quarter or more, holds less of them. A window kept on screen is
// never placed or sized beyond the available area of its screen: each time it is shown, its
// lists and grids give up rows first (down to a few of them); a window still too tall then
// shows its fields in a scrolled area, its row of buttons staying in sight beside it, and a
// list among them ends within the area's view, its frame whole; its
// size and least size yield to the area, and it is moved inside. The window is sized with
// the frame the window manager gives it, and sized again once that frame turns out other
// than assumed. On a screen with room nothing changes.
class QWidget;

namespace ui {

// Call once the window has its designed size; the window keeps the rule for its life.
void keepOnScreen(QWidget &window);

// A window that starts over, a blank record after one was saved, shows its fields from the
// top again, the cursor in the first of them.
void showFromTop(QWidget &window);

// The rows a list or grid keeps when its window gives up room on a small screen.
constexpr int kLeastRows = 3;

}  // namespace ui
