#pragma once
// Work whose failure must not travel further (a window's handler, a rule over the
// storage): an exception it throws is written to the error log as an error line under
// "Duzedaviva.<owner>.<operation>" and nothing is shown. Work with an answer then answers
// its default: false for a check, 0, an empty optional.
//
// This is the guard of windows and rules; the storage classes guard with
// PersistSupport::guarded (shell/persistsupport.h), which also turns the failure into the
// message the window shows. That header describes the whole convention.
#include "platform/core/reasons.h"
#include "shell/functions_log.h"
#include <QString>
#include <type_traits>

namespace Functions {

template <typename F> auto Logged(const QString &owner, const char *operation, F &&body) -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        LogErr(0, reasons::caught().logText, Location(owner, QLatin1String(operation)));
    }
    if constexpr (!std::is_void_v<decltype(body())>)
        return {};
}

}  // namespace Functions
