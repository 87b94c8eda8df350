// Starts this test program's offscreen platform with one screen of the smallest size the
// program is made for; the test main keeps an offscreen platform a program chose, and the
// windows' tests check that the screen is indeed this one. A run on an X server of that
// screen, under a window manager, keeps its platform.
#include "app/tests/windowfit/smallscreen.h"
#include <QByteArray>
#include <QtGlobal>

namespace {

[[maybe_unused]] const bool kScreenChosen =
    qgetenv("QT_QPA_PLATFORM") == "xcb"
    || qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + DZ_WINDOWFIT_SCREEN);

}  // namespace
