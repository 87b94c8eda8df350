#pragma once
// The payer's sixteen regional branches: code 1-16 and the display text that the combo
// boxes show and the list of branch databases keeps as the branch name. Built afresh
// on every call; no table backs it.
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class oddzialyJUV {
public:
    // A new, independent list with the fields Kod (Integer) and Opis (Text, 50) in code
    // order. On failure (logged) the output is left as it was and the result is false.
    static bool Load(std::optional<Recordset> &rsOddzialyJUV);
    // The code whose display text equals the trimmed name exactly ("05 - Łódzki" gives
    // 5, "Łódzki" gives 0); 0 when none matches. strMsg is always left empty.
    static int GetKodByName(const QString &OddzialJuv, QString &strMsg);
    // The display text of a code; "" when no branch has it. strMsg is always left empty.
    static QString GetNameByKod(int KodJuv, QString &strMsg);
};
