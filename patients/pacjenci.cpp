/*
 * Gives patient loading and in-place searching over a patient recordset. The loading calls pass
 * straight through to the persistence layer. Filter sets a row predicate on the recordset: a row
 * is kept when any of the searched columns present in the set contains the search text, and a
 * blank search clears the filter.
 */
#include "patients/pacjenci.h"
#include "patients/pacjencipersist.h"
#include "platform/core/textsearch.h"
#include <array>
#include <vector>

bool pacjenci::Load(Recordset &rsPacjenci, QString &strMsg)
{
    return PacjenciPersist::Load(rsPacjenci, strMsg);
}

bool pacjenci::LoadOne(std::int32_t id, Recordset &rsPacjent, QString &strMsg)
{
    return PacjenciPersist::LoadOne(id, rsPacjent, strMsg);
}

void pacjenci::Filter(Recordset &rsPacjenci, const QString &search)
{
    // One change of the set per search: every change redraws the grids bound to it.
    if (search.trimmed().isEmpty()) {
        rsPacjenci.clearFilter();
        return;
    }
    static const std::array<const char *, 7> kSearched{"Pesel", "Nazwisko", "Imie", "Upr", "KodPocztowy", "Miasto", "Ulica"};
    // Column indices are resolved once per search, not once per row. Searched names missing from
    // this recordset are skipped, and if none are present every row is filtered out.
    std::vector<int> columns;
    for (const char *name : kSearched) {
        const int i = rsPacjenci.fieldIndex(QLatin1String(name));
        if (i >= 0)
            columns.push_back(i);
    }
    // The predicate owns copies of the indices and the search, so it stays valid after this call
    // returns.
    rsPacjenci.setFilter([columns, wanted = TextSearch(search)](const Recordset::RowView &row) {
        for (int c : columns) {
            if (wanted.foundIn(row.text(c)))
                return true;
        }
        return false;
    });
}
