/*
 * Runs the two list queries through PersistSupport::guarded, which catches a failure and turns it
 * into false with the message. It binds "1" for Aktywny, so only active patients come back.
 */
#include "patients/pacjencipersist.h"
#include "shell/persistsupport.h"

QString PacjenciPersist::ListSql()
{
    return QStringLiteral("Select Id, Pesel, Nazwisko, Imie, Uprawnienie As Upr,"
                          "AdrKod as Kodpocztowy, AdrUlica As Ulica, AdrMiasto As Miasto "
                          "From T_Pacjenci "
                          "Where Aktywny = ?");
}

// Appending to ListSql keeps both queries returning the same fields, so a row from LoadOne fits
// the list loaded by Load. Its binds are Aktywny first, then Id.
QString PacjenciPersist::OneSql() { return ListSql() + QStringLiteral(" And Id = ?"); }

bool PacjenciPersist::Load(Recordset &rsPacjenci, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(QStringLiteral("PacjenciPersist"), "Load",
                                   QStringLiteral("Wystąpił błąd podczas wczytywania listy pacjentów!"), strMsg, [&] {
                                       rsPacjenci =
                                           PersistSupport::connection().query(ListSql(), {Value(QStringLiteral("1"))});
                                   });
}

bool PacjenciPersist::LoadOne(std::int32_t id, Recordset &rsPacjent, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(
        QStringLiteral("PacjenciPersist"), "LoadOne",
        QStringLiteral("Wystąpił błąd podczas wczytywania listy pacjentów!"), strMsg, [&] {
            rsPacjent = PersistSupport::connection().query(OneSql(), {Value(QStringLiteral("1")), Value(id)});
        });
}
