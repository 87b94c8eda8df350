/*
 * Builds and runs the catalogue list queries and the catalogue wipe, each inside
 * PersistSupport::guarded with the owner, the operation name and a fixed failure text. The query
 * result is assigned to the caller's recordset only at the end of the lambda.
 */
#include "catalogue/srodkipersist.h"
#include "catalogue/cataloguesql.h"
#include "shell/persistsupport.h"

namespace {

const QString kOwner = QStringLiteral("SrodkiPersist");
const QString kListFailed = QStringLiteral("Wystąpił błąd podczas wczytywania listy przedmiotów (środków)!");

}  // namespace

bool SrodkiPersist::Load(Recordset &rsSrodki, QString &strMsg, int grupa, bool showUsuniete)
{
    strMsg.clear();
    return PersistSupport::guarded(kOwner, "Load", kListFailed, strMsg, [&] {
        // The CASE turns Aktywny into the list's marker column: "X" for "0" and "" for any other
        // value.
        QString sql = QStringLiteral(
            "Select CASE WHEN Aktywny = '0' THEN 'X' ELSE '' END As Aktywny, Id, Kod, Opis, LimitCeny, Refundacja, "
            "IloscSztuk, KodWGRozp, KodSwiadczenia From T_Przedmioty ");
        std::vector<Value> binds;
        // With the deleted items, every row whose Aktywny is set.
        sql += showUsuniete ? QStringLiteral("Where Aktywny = Aktywny") : QStringLiteral("Where Aktywny = '1'");
        // The group is bound as text to match the text Rodzaj; for example, grupa 2 binds "2".
        if (grupa != -1) {
            sql += QStringLiteral(" AND Rodzaj = ?");
            binds.push_back(Value(QString::number(grupa)));
        }
        sql += QStringLiteral(" Order By Kod ASC");
        Recordset rs = PersistSupport::connection().query(sql, binds);
        // The cursor is placed on the first row before the list is handed over.
        rs.moveFirst();
        // This assignment is the last step, so a query that throws leaves the caller's list as it
        // was.
        rsSrodki = std::move(rs);
    });
}

bool SrodkiPersist::LoadFromUmowa(Recordset &rsSrodki, std::int32_t idUmowa, QString &msg)
{
    msg.clear();
    return PersistSupport::guarded(kOwner, "LoadFromUmowa", kListFailed, msg, [&] {
        Recordset rs = PersistSupport::connection().query(
            cataloguesql::contractItemsSelect()
                + QStringLiteral("WHERE US.IdUmowy = ? ORDER BY US.KodSrodka COLLATE CODE ASC"),
            {Value(int(idUmowa))});
        rs.moveFirst();
        rsSrodki = std::move(rs);
    });
}

bool SrodkiPersist::DeleteAll(QString &msg)
{
    // A local buffer collects the failure text, so msg is written only when the wipe fails.
    QString failure;
    const bool ok = PersistSupport::guarded(kOwner, "DeleteAll",
                                          QStringLiteral("Wystąpił błąd podczas kasowania przedmiotów (środków)!"),
                                          failure, [] {
                                              PersistSupport::connection().execute(QStringLiteral("DELETE From T_Przedmioty"));
                                          });
    if (!ok)
        msg = failure;
    return ok;
}
