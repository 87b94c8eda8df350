#pragma once
// The twelve settlement months: the row source of the month combo boxes, the Polish
// name of a month and the test of a typed year. Keeps no state.
#include "platform/recordset/recordset.h"
#include <QString>
#include <QtGlobal>

class okresy {
public:
    // Fields Okres (text, 15) and Id (integer): Id 0 "----------" first when addEmpty,
    // then 1 to 12 with the month names. On failure: logged, false, rsOkresy untouched.
    static bool Load(Recordset &rsOkresy, bool addEmpty);
    // The name of month 1 to 12; the empty text for anything else.
    static QString GetOkresName(quint8 okresId);
    // No year (blank text) is valid; otherwise the year must lie in 1790..2099.
    static bool ValidRok(const QString &rok);
};
