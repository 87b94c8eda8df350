#pragma once
// The list of active patients for the list window and the picker.
#include "platform/recordset/recordset.h"
#include <QString>
#include <cstdint>

class PacjenciPersist {
public:
    // Every active patient, unsorted, with the fields Id, Pesel, Nazwisko, Imie, Upr,
    // Kodpocztowy, Ulica, Miasto. strMsg is cleared; a failure leaves rsPacjenci as it
    // was and gives "Wystąpił błąd podczas wczytywania listy pacjentów!" with the reason.
    static bool Load(Recordset &rsPacjenci, QString &strMsg);
    // The same for the one patient with the id: one row, or none when that patient is
    // gone or no longer active.
    static bool LoadOne(std::int32_t id, Recordset &rsPacjent, QString &strMsg);

    // The queries of Load (its one parameter Aktywny) and of LoadOne (Aktywny, Id).
    static QString ListSql();
    static QString OneSql();
};
