#include "platform/report/filereason.h"
#include "platform/core/reasons.h"
#include <cerrno>

namespace report {
namespace {

// The C library's codes a failed write of a file names most often.
const int kCodes[] = {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EIO};

}  // namespace

QString polishReason(int errnum, const QString &file) { return reasons::ofSystem(errnum, file); }

QString polishReason(const QString &systemText)
{
    for (const int code : kCodes) {
        // The reason the program's table gave the file work below.
        const QString words = reasons::system(code);
        if (systemText == words || systemText.endsWith(QStringLiteral(": ") + words))
            return words;
    }
    return QStringLiteral("błąd zapisu pliku");
}

}  // namespace report
