/*
 * Reads the change log of one patient through PersistSupport::guarded, which turns a failure into
 * false with the message. The query turns the consent flag into a text and renames the stored
 * columns to the names the history window reads.
 */
#include "patients/pacjenthistoriapersist.h"
#include "shell/persistsupport.h"

bool PacjentHistoriaPersist::Load(std::int32_t IdPacjent, Recordset &rsPacjentHistoria, QString &strMsg)
{
    strMsg.clear();
    // Rows come from T_PACJENCI_LOG alone, so a patient removed by Delete, which also clears its
    // log, shows nothing.
    return PersistSupport::guarded(QStringLiteral("PacjentHistoriaPersist"), "Load",
                               QStringLiteral("Wystąpił błąd podczas wczytywania historii zmian pacjena!"), strMsg, [&] {
        // The time is stored to the second; the row order breaks ties between changes
        // made within one second.
        rsPacjentHistoria = PersistSupport::connection().query(
            QStringLiteral("Select Nazwisko, Imie, Uprawnienie As Upr,"
                           "AdrKod as Kodpocztowy, AdrUlica As Ulica, AdrMiasto As Miasto, Inne, "
                           "Aktywny, CASE WHEN ZgodaNaPrzetwarzanie = 0 THEN 'Brak' ELSE 'Jest' END As Zgoda, "
                           "InsUser, InsData, UpdUser, UpdData "
                           "From T_PACJENCI_LOG "
                           "Where Id = ? "
                           "Order By UpdData DESC, rowid DESC"),
            {Value(int(IdPacjent))});
    });
}
