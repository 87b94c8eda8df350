#pragma once
// The patient list: loading the active patients and narrowing them by a search text.
#include "platform/recordset/recordset.h"
#include <QString>
#include <cstdint>

class pacjenci {
public:
    // Every active patient (fields Id, Pesel, Nazwisko, Imie, Upr, Kodpocztowy, Ulica,
    // Miasto), unsorted.
    static bool Load(Recordset &rsPacjenci, QString &strMsg);
    // The one active patient with the id in the fields of Load: a row to put into the
    // list after a save; no row when the patient is gone or no longer active.
    static bool LoadOne(std::int32_t id, Recordset &rsPacjent, QString &strMsg);
    // Shows only the rows whose PESEL, surname, first name, entitlement, postal code, town
    // or street contains the search text, letter case ignored (Polish letters included).
    // The text is matched as typed: blanks inside and around it count, and no character
    // is a wildcard. A blank search shows every row. Id is not searched.
    static void Filter(Recordset &rsPacjenci, const QString &search);
};
