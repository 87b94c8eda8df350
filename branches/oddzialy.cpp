/*
 * Forwards the list loads to OddzialyPersist and the name look-up to oddzialPersist, each inside
 * Functions::Logged; Filter works only on the recordset in memory and never reaches the database.
 */
#include "branches/oddzialy.h"
#include "branches/oddzialpersist.h"
#include "branches/oddzialypersist.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include <array>
#include <memory>
#include <vector>

namespace {

// A failure of the list class itself (the storage catches its own) is logged.
const QString kOwner = QStringLiteral("oddzialy");

}  // namespace

bool oddzialy::Load(Recordset &rsOddzialy, QString &msg, bool showUsuniete)
{
    return Functions::Logged(kOwner, "Load", [&] { return OddzialyPersist::Load(rsOddzialy, msg, showUsuniete); });
}

bool oddzialy::LoadFromUmowa(Recordset &rsOddzialy, int idUmowa, QString &msg)
{
    return Functions::Logged(kOwner, "LoadFromUmowa",
                             [&] { return OddzialyPersist::LoadFromUmowa(rsOddzialy, idUmowa, msg); });
}

bool oddzialy::LoadForWydruk(Recordset &rsOddzialy, QString &msg)
{
    return Functions::Logged(kOwner, "LoadForWydruk", [&] { return OddzialyPersist::LoadForWydruk(rsOddzialy, msg); });
}

bool oddzialy::LoadForWydrukFromUmowa(Recordset &rsOddzialy, int idUmowa, QString &msg)
{
    return Functions::Logged(kOwner, "LoadForWydrukFromUmowa",
                             [&] { return OddzialyPersist::LoadForWydrukFromUmowa(rsOddzialy, idUmowa, msg); });
}

void oddzialy::Filter(Recordset &rsOddzialy, const QString &search)
{
    Functions::Logged(kOwner, "Filter", [&] {
        // Clears the old filter first, so each call replaces the previous search instead of
        // narrowing it.
        rsOddzialy.clearFilter();
        if (search.trimmed().isEmpty())
            return true;
        static const std::array<const char *, 5> kSearched{"Kod", "Nazwa", "KodPocztowy", "Miasto", "Ulica"};
        std::vector<int> columns;
        for (const char *name : kSearched) {
            // Columns a list lacks are skipped: a print list holds only Kod and Nazwa, so only
            // those two are searched.
            const int i = rsOddzialy.fieldIndex(QLatin1String(name));
            if (i >= 0)
                columns.push_back(i);
        }
        // Captures columns and search by copy, since the filter is used after this call returns.
        rsOddzialy.setFilter([columns, search](const Recordset::RowView &row) {
            for (int c : columns) {
                if (Functions::NzStr(row.at(c)).contains(search, Qt::CaseInsensitive))
                    return true;
            }
            return false;
        });
        return true;
    });
}

QString oddzialy::GetOddzialOpis(const QString &kod)
{
    QString nazwa;
    Functions::Logged(kOwner, "GetOddzialOpis", [&] {
        // Calls oddzialPersist::Load directly, so the own table is read even in contract mode.
        auto branch = std::make_shared<oddzialProps>();
        branch->setKod(kod);
        QString msg;
        // Load answers true with an empty Kod for an unknown code, hence the second test.
        if (oddzialPersist::Load(branch, msg) && !branch->Kod().isEmpty())
            nazwa = branch->Nazwa();
        return true;
    });
    return nazwa;
}
