#pragma once
// Lists of supplier branches for grids and combo boxes, their in-memory search filter,
// and the name of a branch by its code.
#include "platform/recordset/recordset.h"
#include <QString>

class oddzialy {
public:
    // The lists of OddzialyPersist (columns there); true on success, else false with the
    // message and the list as it was.
    static bool Load(Recordset &rsOddzialy, QString &msg, bool showUsuniete);
    static bool LoadFromUmowa(Recordset &rsOddzialy, int idUmowa, QString &msg);
    static bool LoadForWydruk(Recordset &rsOddzialy, QString &msg);
    static bool LoadForWydrukFromUmowa(Recordset &rsOddzialy, int idUmowa, QString &msg);

    // Shows only the rows whose code, name, postal code, town or street contains the
    // search text, letter case ignored. The text is matched as given: no character is
    // a wildcard. A search of blanks only shows every row.
    static void Filter(Recordset &rsOddzialy, const QString &search);

    // The name of the own-table branch with the code, deleted ones included, whatever
    // the work mode; the empty text for a code without a branch or a failed look-up.
    static QString GetOddzialOpis(const QString &kod);
};
