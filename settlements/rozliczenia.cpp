/*
 * Settlement-list operations over RozliczeniaPersist and an in-memory filter. Load and
 * UpdateKodOddzial each build a fresh persist object and delegate to it. Filter never queries the
 * database: it replaces the recordset's row predicate.
 */
#include "settlements/rozliczenia.h"
#include "settlements/rozliczeniapersist.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include <algorithm>

bool rozliczenia::Load(const QString &rok, const QString &okres, std::optional<Recordset> &rsRozliczenia, QString &msg)
{
    try {
        return RozliczeniaPersist().Load(rok, okres, rsRozliczenia, msg);
    } catch (const std::exception &e) {
        // This handler logs with code 0 but does not fill msg, so the caller gets false with
        // whatever msg the persist call left.
        Functions::LogErr(0, QString::fromUtf8(e.what()), Functions::Location(QStringLiteral("rozliczenia"), QStringLiteral("Load")));
        return false;
    }
}

void rozliczenia::Filter(Recordset &rsRozliczenia, const QString &typRozlicz, int status,
                         const std::array<QString, 3> &wagi)
{
    Functions::Logged(QStringLiteral("rozliczenia"), "Filter", [&] {
        const QString typ = Functions::NzStr(Value(typRozlicz));
        const bool anyType = typ == QLatin1String("All");
        // Status 1 maps to 0 and status 2 maps to 1. Any other value, for example 3, gives -1,
        // which means no status condition.
        const int wantedStatus = status == 1 ? 0 : status == 2 ? 1 : -1;
        std::vector<QString> weights;
        // Empty entries are dropped: {"A", "", "C"} leaves two weights, and three empty entries
        // turn weight filtering off.
        for (const QString &w : wagi)
            if (!w.isEmpty())
                weights.push_back(w);
        // The previous filter is cleared first, so a call with no criteria shows every row instead
        // of keeping the old predicate.
        rsRozliczenia.clearFilter();
        if (anyType && wantedStatus < 0 && weights.empty())
            return;
        // The predicate captures by value because it outlives this call's locals.
        rsRozliczenia.setFilter([=](const Recordset::RowView &row) {
            if (!anyType && Functions::NzStr(row[QStringLiteral("RozliczTyp")]) != typ)
                return false;
            if (wantedStatus >= 0
                && Functions::NzDec(row[QStringLiteral("Status")]).toInt64().value_or(-1) != wantedStatus)
                return false;
            if (weights.empty())
                return true;
            // A report without a confirmation has no weight and is never chosen by one.
            const Value waga = row[QStringLiteral("Waga")];
            if (waga.isNothing())
                return false;
            // Weights match on exact, case-sensitive display text.
            return std::find(weights.begin(), weights.end(), waga.toDisplayString()) != weights.end();
        });
    });
}

bool rozliczenia::UpdateKodOddzial(const QString &kodOddzial, QString &msg)
{
    return Functions::Logged(QStringLiteral("rozliczenia"), "UpdateKodOddzial",
                             [&] { return RozliczeniaPersist().UpdateKodOddzial(kodOddzial, msg); });
}
