#pragma once
// Work whose failure must not travel further (a window's handler, a rule over the
// storage): an exception it throws is written to the error log under owner.operation.
// Work with an answer then answers its default, false for a check.
#include "shell/functions_log.h"
#include <QString>
#include <exception>
#include <type_traits>

namespace Functions {

template <typename F> auto Logged(const QString &owner, const char *operation, F &&body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::exception &e) {
        LogErr(0, QString::fromUtf8(e.what()), Location(owner, QLatin1String(operation)));
        if constexpr (!std::is_void_v<decltype(body())>)
            return {};
    }
}

}  // namespace Functions
