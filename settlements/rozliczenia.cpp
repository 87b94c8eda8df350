#include "settlements/rozliczenia.h"
#include "settlements/rozliczeniapersist.h"
#include "shell/functions.h"

bool rozliczenia::Load(const QString &rok, const QString &okres, std::optional<Recordset> &rsRozliczenia, QString &msg)
{
    try {
        return RozliczeniaPersist().Load(rok, okres, rsRozliczenia, msg);
    } catch (const std::exception &e) {
        Functions::LogErr(0, QString::fromUtf8(e.what()), Functions::Location(QStringLiteral("rozliczenia"), QStringLiteral("Load")));
        return false;
    }
}
