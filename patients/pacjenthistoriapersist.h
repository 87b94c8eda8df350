#pragma once
// The change log of one patient for the history window.
#include "platform/recordset/recordset.h"
#include <QString>
#include <cstdint>

class PacjentHistoriaPersist {
public:
    // The log rows of the patient, newest change first (rows written within the same
    // second in the order they were written, the later first), with the fields Nazwisko,
    // Imie, Upr, Kodpocztowy, Ulica, Miasto, Inne, Aktywny, Zgoda ("Brak" for consent 0,
    // else "Jest"), InsUser, InsData, UpdUser, UpdData. A failure leaves the recordset
    // as it was and gives "Wystąpił błąd podczas wczytywania historii zmian pacjena!".
    static bool Load(std::int32_t IdPacjent, Recordset &rsPacjentHistoria, QString &strMsg);
};
