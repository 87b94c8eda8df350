#pragma once
// The rules of one patient between the screens and the storage: load, save, delete,
// the length checks of the dialog's fields, the check before a save, and whether a
// PESEL is registered. Stateless.
#include "patients/pacjentprops.h"
#include <QString>
#include <cstdint>
#include <optional>

class pacjent {
public:
    // Codes of the fields, shared with the patient dialog (the field to focus).
    enum Pole : std::int32_t {
        PolePesel = 0,
        PoleNazwisko = 1,
        PoleImie = 2,
        PoleKodPocztowy = 3,
        PoleUlica = 4,
        PoleMiasto = 5,
        PoleInne = 6,
        PoleZgoda = 7,
    };

    // The no-PESEL marker: always valid, never a duplicate, held by any number of patients.
    static const QString BrakPesel;

    // What the caller sets before the call decides the look-up:
    //   by key            - id set, Pesel empty, IsNew true (a missing key: blank record, id 0);
    //   by PESEL, must be - id 0, Pesel set, IsNew false (missing: false, notExist true);
    //   by PESEL, may be  - id 0, Pesel set, IsNew true (missing: true, id 0).
    // notExist is only ever set to true; the caller initialises it.
    static bool Load(pacjentProps &p, QString &strMsg, bool &notExist);
    // Stores a dirty record (id 0: insert, which gives the record its key; else update)
    // and leaves IsDirty as it was; a clean record is not stored and gives true. Does not
    // run ValidPacjent.
    static bool Save(pacjentProps &p, QString &strMsg);
    // Removes the patient and its change log; checks nothing.
    static bool Delete(std::int32_t id, QString &strMsg);

    // The longest text each field takes (an empty text passes).
    static bool ValidPesel(const QString &text);        // 11
    static bool ValidNazwisko(const QString &text);     // 30
    static bool ValidImie(const QString &text);         // 20
    static bool ValidKodPocztowy(const QString &text);  // 6
    static bool ValidUlica(const QString &text);        // 50
    static bool ValidMiasto(const QString &text);       // 40
    static bool ValidInne(const QString &text);         // 250
    // The check of field `code` (Pole) and its limit; -1 for a code without a limit.
    static bool ValidPole(std::int32_t code, const QString &text);
    static int MaxLength(std::int32_t code);

    // The check before a save; the first failing step sets strMsg and invalidProperty
    // and gives false: PESEL (0), duplicate PESEL (0, also when the duplicate question
    // could not be asked), surname (1), first name (2), and with consent 0 the question
    // whether to save the PESEL alone (7). Passing leaves both outputs as they were.
    static bool ValidPacjent(const pacjentProps &p, std::int32_t &invalidProperty, QString &strMsg);

    // Whether some patient, active or not, holds the PESEL; false for the marker without
    // a query. No answer when the question failed; strMsg then tells why.
    static std::optional<bool> ExistPesel(const QString &Pesel, QString &strMsg);
};
