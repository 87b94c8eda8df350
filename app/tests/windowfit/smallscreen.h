#pragma once
// The windows are checked on the smallest screen the program is made for: an office
// laptop's 1366 by 768 pixels. A test program sees it at 96 dots per inch, or at 120, as
// a desktop set to larger text shows it: every window then scaled by a quarter, so that
// the screen holds a quarter fewer of the windows' pixels.
#include <QSize>

namespace windowfit {

constexpr QSize kSmallestScreen(1366, 768);

// How much this program's screen scales the windows: 1, or 1.25 at 120 dots per inch.
constexpr double kScreenScale = DZ_WINDOWFIT_SCREEN_SCALE;

}  // namespace windowfit
