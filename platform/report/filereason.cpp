#include "platform/report/filereason.h"
#include <cerrno>
#include <cstring>
#include <utility>

namespace report {
namespace {

const std::pair<int, const char *> kReasons[] = {
    {ENOSPC, "brak miejsca na dysku"},
    {EDQUOT, "przekroczony przydział miejsca na dysku"},
    {EFBIG, "plik przekracza dopuszczalny rozmiar"},
    {EACCES, "brak uprawnień do zapisu"},
    {EPERM, "brak uprawnień do zapisu"},
    {EROFS, "nośnik jest tylko do odczytu"},
    {ENOENT, "folder nie istnieje"},
    {ENOTDIR, "folder nie istnieje"},
    {EIO, "błąd odczytu lub zapisu nośnika"},
};

}  // namespace

QString polishReason(int errnum)
{
    for (const auto &[code, text] : kReasons)
        if (code == errnum)
            return QString::fromUtf8(text);
    return QStringLiteral("błąd systemu nr %1").arg(errnum);
}

QString polishReason(const QString &systemText)
{
    for (const auto &[code, text] : kReasons) {
        const QString words = QString::fromLocal8Bit(std::strerror(code));
        if (systemText == words || systemText.endsWith(QStringLiteral(": ") + words))
            return QString::fromUtf8(text);
    }
    return QStringLiteral("błąd zapisu pliku");
}

}  // namespace report
