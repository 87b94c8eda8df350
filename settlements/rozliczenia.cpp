#include "settlements/rozliczenia.h"
#include "settlements/rozliczeniapersist.h"
#include "shell/functions.h"
#include "shell/logged.h"

bool rozliczenia::Load(const QString &rok, const QString &okres, std::optional<Recordset> &rsRozliczenia, QString &msg)
{
    return Functions::Logged(QStringLiteral("rozliczenia"), "Load", [&] {
        return RozliczeniaPersist().Load(rok, okres, rsRozliczenia, msg);
    });
}
