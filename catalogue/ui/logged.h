#pragma once
// Window handlers end their own failures: a failure is written to the error log under
// the window's name and the handler's name, and the window stays as it is.
#include "shell/functions.h"
#include <exception>

namespace catalogueui {

template <typename F> void logged(const QString &window, const char *handler, F &&body)
{
    try {
        body();
    } catch (const std::exception &e) {
        Functions::LogErr(0, QString::fromUtf8(e.what()), Functions::Location(window, QLatin1String(handler)));
    } catch (...) {
        Functions::LogErr(0, QStringLiteral("Nieoczekiwany błąd"), Functions::Location(window, QLatin1String(handler)));
    }
}

}  // namespace catalogueui
