#include "patients/pacjencipersist.h"
#include "patients/patientsql.h"

bool PacjenciPersist::Load(Recordset &rsPacjenci, QString &strMsg)
{
    strMsg.clear();
    return patientsql::guarded(QStringLiteral("PacjenciPersist"), "Load",
                               QStringLiteral("Wystąpił błąd podczas wczytywania listy pacjentów!"), strMsg, [&] {
        rsPacjenci = patientsql::connection().query(
            QStringLiteral("Select Id, Pesel, Nazwisko, Imie, Uprawnienie As Upr,"
                           "AdrKod as Kodpocztowy, AdrUlica As Ulica, AdrMiasto As Miasto "
                           "From T_Pacjenci "
                           "Where Aktywny = ?"),
            {Value(QStringLiteral("1"))});
    });
}
