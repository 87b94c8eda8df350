#pragma once
// What the branch windows share: handlers that end their own failures, and the measure
// of the windows as they were designed.
#include "shell/functions.h"
#include <exception>

namespace branchesui {

// A failure inside a handler is written to the error log under the window's name and
// the handler's name; the window stays as it is.
template <typename F> void logged(const QString &window, const char *handler, F &&body)
{
    try {
        body();
    } catch (const std::exception &e) {
        Functions::LogErr(0, QString::fromUtf8(e.what()), Functions::Location(window, QLatin1String(handler)));
    }
}

// The windows are laid out in twips (1440 to the inch); 15 twips make one pixel at 96
// dots per inch.
constexpr int px(int twips)
{
    return twips / 15;
}

}  // namespace branchesui
