#include "patients/pacjencipersist.h"
#include "shell/persistsupport.h"

bool PacjenciPersist::Load(Recordset &rsPacjenci, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(QStringLiteral("PacjenciPersist"), "Load",
                               QStringLiteral("Wystąpił błąd podczas wczytywania listy pacjentów!"), strMsg, [&] {
        rsPacjenci = PersistSupport::connection().query(
            QStringLiteral("Select Id, Pesel, Nazwisko, Imie, Uprawnienie As Upr,"
                           "AdrKod as Kodpocztowy, AdrUlica As Ulica, AdrMiasto As Miasto "
                           "From T_Pacjenci "
                           "Where Aktywny = ?"),
            {Value(QStringLiteral("1"))});
    });
}
