#pragma once
// The item lists for the list windows: the catalogue of a group, the items of a
// contract, the search filter both windows apply in memory, and the wipe of the whole
// catalogue (the settings dialog asks first). Stateless; the SQL is SrodkiPersist's.
#include "platform/recordset/recordset.h"
#include <QString>
#include <cstdint>

class Srodki {
public:
    // See SrodkiPersist.
    static bool Load(Recordset &rsSrodki, QString &strMsg, int grupa, bool showUsuniete);
    static bool LoadFromUmowa(Recordset &rsSrodki, std::int32_t idUmowa, QString &msg);
    // Deletes every item of the open database's catalogue, without asking; false with
    // "Wystąpił błąd podczas kasowania przedmiotów (środków)!" and the reason on failure.
    static bool DeleteAll(QString &msg);

    // Shows only the rows whose code, name, regulation code or benefit code contains the
    // search text, letter case ignored; a text that reads as a number under the Polish
    // locale ("15", "12,5") also keeps the rows whose price limit, refund or quantity
    // limit equals it. The text is matched as given (no character is a wildcard); a
    // blank search shows every row. Fields the list lacks are passed over.
    static void Filter(Recordset &rsSrodki, const QString &search);
};
