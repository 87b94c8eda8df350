#pragma once
// The windows are checked on the smallest screen the program is made for: an office
// laptop's 1366 by 768 pixels. A test program sees it at 96 dots per inch, or at 120, as
// a desktop set to larger text shows it: every window then scaled by a quarter, so that
// the screen holds a quarter fewer of the windows' pixels.
#include <QMargins>
#include <QSize>

namespace windowfit {

constexpr QSize kSmallestScreen(1366, 768);

// How much this program's screen scales the windows: 1, or 1.25 at 120 dots per inch.
constexpr double kScreenScale = DZ_WINDOWFIT_SCREEN_SCALE;

// The frame a window manager puts around a window, in the screen's pixels: a title bar and
// thin borders. A platform that draws no frames is checked with this one.
constexpr QMargins kWindowManagerFrame(4, 30, 4, 4);

}  // namespace windowfit
