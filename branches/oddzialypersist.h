#pragma once
// SQL of the branch lists: the own table T_Oddzialy and the cells of a contract. Every
// list comes back as a disconnected recordset owned by the caller, unsorted unless said
// otherwise; a failure leaves the caller's list as it was and gives "Wystąpił błąd
// podczas wczytywania listy oddziałów!" with the reason.
#include "platform/recordset/recordset.h"
#include <QString>

class OddzialyPersist {
public:
    // Aktywny ("X" for a deleted branch, else empty), Kod, Nazwa, Kodpocztowy, Ulica,
    // Miasto: the active branches, with the deleted ones too when asked.
    static bool Load(Recordset &rsOddzialy, QString &msg, bool showUsuniete);
    // Aktywny (always empty), Kod, Nazwa, Kodpocztowy, Ulica, Miasto, KodRes7, KodRes8,
    // KodTeryt, Domyslny (null for a cell without a range row): the cells of the
    // contract, by cell code descending.
    static bool LoadFromUmowa(Recordset &rsOddzialy, int idUmowa, QString &msg);
    // Kod, Nazwa of every active branch, and the row "-" / "---------------" that
    // stands for no branch chosen.
    static bool LoadForWydruk(Recordset &rsOddzialy, QString &msg);
    // The same from the cells of the contract.
    static bool LoadForWydrukFromUmowa(Recordset &rsOddzialy, int idUmowa, QString &msg);
};
