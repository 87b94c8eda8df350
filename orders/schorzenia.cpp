/*
 * Front of the disease dictionary. Loading and the existence check pass straight to
 * SchorzeniaPersist, the search filters an already loaded set in memory, and the description
 * lookup loads the whole dictionary afresh on each call and scans it.
 */
#include "orders/schorzenia.h"
#include "orders/schorzeniapersist.h"
#include "platform/core/reasons.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include <exception>

bool schorzenia::Load(std::optional<Recordset> &rsSchorzenia, QString &msg)
{
    return SchorzeniaPersist::Load(rsSchorzenia, msg);
}

void schorzenia::Filter(std::optional<Recordset> &rsSchorzenia, const QString &search)
{
    Functions::Logged(QStringLiteral("schorzenia"), "Filter", [&] {
        if (!rsSchorzenia)
            return;
        // Clearing first makes each search start from all rows, not from the previous result.
        rsSchorzenia->clearFilter();
        const QString t = search.trimmed();
        // A search that is blank after trimming leaves every row shown.
        if (t.isEmpty())
            return;
        // The lambda captures the trimmed text by value. Matching is a plain substring test, so
        // characters such as % and _ match only themselves.
        rsSchorzenia->setFilter([t](const Recordset::RowView &row) {
            return Functions::NzStr(row[QStringLiteral("Kod")]).contains(t, Qt::CaseInsensitive)
                || Functions::NzStr(row[QStringLiteral("Opis")]).contains(t, Qt::CaseInsensitive);
        });
    });
}

QString schorzenia::GetSchorzenieOpis(const QString &kod)
{
    try {
        std::optional<Recordset> rs;
        QString msg;
        // A failed or empty load gives "" just like an unknown code.
        if (!SchorzeniaPersist::Load(rs, msg) || !rs || rs->isEmpty())
            return {};
        // The code must match exactly: one written with blanks around it is not known.
        for (int row = 0; row < rs->recordCount(); ++row) {
            // Columns 0 and 1 are Kod and Opis, in the order the persist query selects them.
            // QString equality is case-sensitive, so "m16" finds no description here.
            if (Functions::NzStr(rs->valueAt(row, 0)) == kod)
                return Functions::NzStr(rs->valueAt(row, 1));
        }
    } catch (const std::exception &) {
        // Any exception is logged with this location, and the caller gets "".
        Functions::LogErr(0, reasons::caught().logText,
                          Functions::Location(QStringLiteral("schorzenia"), QStringLiteral("GetSchorzenieOpis")));
    }
    return {};
}

bool schorzenia::KodSchorzeniaExist(const QString &kod, QString &msg)
{
    return SchorzeniaPersist::KodSchorzeniaExist(kod, msg);
}
