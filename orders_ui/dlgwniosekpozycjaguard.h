#pragma once
// The position dialog's handlers trap their own failures: logged under the form's name
// and the operation, nothing shown, the rest of the handler skipped.
#include "shell/functions_log.h"
#include <QString>
#include <exception>

namespace dlgwniosekpozycja {

template <typename F> void guarded(const char *operation, F &&body)
{
    try {
        body();
    } catch (const std::exception &e) {
        Functions::LogErr(0, QString::fromUtf8(e.what()),
                          Functions::Location(QStringLiteral("dlgWniosekPozycja"), QString::fromLatin1(operation)));
    }
}

}  // namespace dlgwniosekpozycja
