#pragma once
// The SQL of the item lists: the catalogue list of a group, the items of a contract
// with their period rows, and the wipe of the whole catalogue. Each runs one statement
// on Global::gDBConnection; a failure is logged under "SrodkiPersist.<operation>" and
// comes back as false with a message, the output list left as it was.
#include "platform/recordset/recordset.h"
#include <QString>
#include <cstdint>

class SrodkiPersist {
public:
    // Fields Aktywny ("X" for a deleted item, else ""), Id, Kod, Opis, LimitCeny,
    // Refundacja, IloscSztuk, KodWGRozp, KodSwiadczenia; by code. grupa -1: every
    // group; showUsuniete adds the deleted items.
    static bool Load(Recordset &rsSrodki, QString &strMsg, int grupa, bool showUsuniete);
    // One row per contract item and period row (an item without period rows once, its
    // period columns empty), under the catalogue's names: ID, Kod, Opis, Rodzaj,
    // LimitCeny, Refundacja, IloscSztuk, Okres, OkresJednostka, DataOd, flgJednostkowa,
    // flgComiesieczne, Typ, flgWymUmiejscowienie, KodWGRozp, KodSwiadczenia; by code.
    static bool LoadFromUmowa(Recordset &rsSrodki, std::int32_t idUmowa, QString &msg);
    // Deletes every item of the catalogue, deleted ones included (one statement, so all
    // or nothing). The message is left as it was on success.
    static bool DeleteAll(QString &msg);
};
