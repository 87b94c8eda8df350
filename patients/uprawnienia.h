#pragma once
// The four entitlements a patient can hold, as the row source of the entitlement combos
// and as the payer's code for the newer settlement message.
//
//   Upr     UprOpis                 payer code
//   Empty   ----------              (only when asked for: nothing chosen)
//   U       Ubezpieczony
//   IB      Inwalida wojenny        47IB
//   IW      Inwalida wojskowy       47IW
//   OB      Osoba represjonowana    47OR
#include "platform/recordset/recordset.h"
#include <QString>

class uprawnienia {
public:
    // A disconnected list with the fields Upr (text 10) and UprOpis (text 30), the
    // "Empty" row first when asked for. False (logged) leaves rsUprawnienia as it was.
    static bool Load(Recordset &rsUprawnienia, bool addEmpty);
    // The description of a code (letter case ignored); "" when no row has it.
    static QString GetUprawnienieOpis(const QString &UprKod);
    // "47IB", "47IW", "47OR" for "IB", "IW", "OB" exactly; "" for anything else.
    static QString GetKodUprawnienia(const QString &UprKod);
};
