#pragma once
// All SQL of one patient: T_PACJENCI and its change log T_PACJENCI_LOG on the open
// branch database (Global::gDBConnection). Every write of a patient also writes its log
// row, and both commit or roll back together; a deletion removes the patient and its
// log rows together. Changes are stamped with the logged-in user and one time per
// operation. Every operation clears strMsg, catches its own failures, logs them and
// answers with a Boolean and a message.
#include "patients/pacjentprops.h"
#include <QString>
#include <cstdint>
#include <optional>

class PacjentPersist {
public:
    // Reads the patient with the record's id among the active ones, or, when the
    // record carries a PESEL, any patient with that PESEL; the first row found fills the
    // record (consent always 1, an empty entitlement as "U") and ends with IsDirty false.
    // No row: with IsNew the record becomes blank (id 0) and the answer is true; without
    // it the answer is false, notExist true, and the record is untouched.
    static bool Load(pacjentProps &p, QString &strMsg, bool &notExist);
    // A new patient and its first log row; the new key is written into the record.
    // Without consent only the PESEL, the entitlement and the notes are stored.
    static bool Insert(pacjentProps &p, QString &strMsg);
    // The patient's row and a log row copying it. Without consent the earlier log rows
    // are deleted first and only the PESEL, the entitlement and the notes are kept.
    static bool Update(const pacjentProps &p, QString &strMsg);
    // The patient and all its log rows, in one transaction.
    static bool Delete(std::int32_t id, QString &strMsg);
    // Whether any row, active or not, holds the PESEL: true with "W bazie istnieje
    // pacjen o takim numerze PESEL!", false with an empty message; nothing (no answer)
    // when the question could not be asked, with the reason in strMsg.
    static std::optional<bool> ExistPesel(const QString &Pesel, QString &strMsg);
    // As ExistPesel for a patient being changed: false when no row has the id or the
    // patient keeps the PESEL it has.
    static std::optional<bool> ExistPeselUpdate(std::int32_t id, const QString &Pesel, QString &strMsg);
};
