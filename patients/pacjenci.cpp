#include "patients/pacjenci.h"
#include "patients/pacjencipersist.h"
#include <array>
#include <vector>

bool pacjenci::Load(Recordset &rsPacjenci, QString &strMsg)
{
    return PacjenciPersist::Load(rsPacjenci, strMsg);
}

void pacjenci::Filter(Recordset &rsPacjenci, const QString &search)
{
    rsPacjenci.clearFilter();
    if (search.trimmed().isEmpty())
        return;
    static const std::array<const char *, 7> kSearched{"Pesel", "Nazwisko", "Imie", "Upr", "KodPocztowy", "Miasto", "Ulica"};
    std::vector<int> columns;
    for (const char *name : kSearched) {
        const int i = rsPacjenci.fieldIndex(QLatin1String(name));
        if (i >= 0)
            columns.push_back(i);
    }
    rsPacjenci.setFilter([columns, search](const Recordset::RowView &row) {
        for (int c : columns) {
            if (row.at(c).text().contains(search, Qt::CaseInsensitive))
                return true;
        }
        return false;
    });
}
