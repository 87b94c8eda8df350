#include "platform/report/filereason.h"
#include "platform/core/reasons.h"
#include <cerrno>
#include <cstring>

namespace report {
namespace {

// The C library's codes a failed write of a file names most often.
const int kCodes[] = {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EIO};

}  // namespace

QString polishReason(int errnum)
{
    return reasons::system(errnum);
}

QString polishReason(const QString &systemText)
{
    for (const int code : kCodes) {
        // The C library's own words, or the reason the program's table already gave them.
        for (const QString &words : {QString::fromLocal8Bit(std::strerror(code)), reasons::system(code)}) {
            if (systemText == words || systemText.endsWith(QStringLiteral(": ") + words))
                return reasons::system(code);
        }
    }
    return QStringLiteral("błąd zapisu pliku");
}

}  // namespace report
