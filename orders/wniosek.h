#pragma once
// The order business object: loading, saving, soft deletion and restoring of an order,
// its positions in memory with the order totals, the length checks of single header
// fields, the next sequence number and the payer's remarks on an order. Holds no state;
// every operation works on the order record it is given. Nothing here shows a message:
// the calling window does. The order rules live in wniosekRules.
#include "orders/wniosekprops.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekwidths.h"
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class WniosekLpLicznik;

class wniosek {
public:
    // Loads the order named by props.id() (0: a new order, which gets the branch of the
    // settings in work mode 0 or the contract's default branch, attached, in work mode 1).
    // A stored order with a branch code gets its branch record attached. IsDirty is
    // False afterwards.
    static bool Load(wniosekProps &props, QString &msg);
    // Writes a dirty order: a new one with its positions (it receives its id), or a
    // stored one that changed against its snapshot, in one transaction. The waiting-period
    // dates are recomputed first. A clean record is not written.
    static bool Save(wniosekProps &props, QString &msg);
    // Soft deletion and restoring of the stored order (one transaction each, with the
    // register of reported orders changed later).
    static bool Delete(wniosekProps &props, QString &msg);
    static bool UnDelete(wniosekProps &props, QString &msg);

    // Positions in memory: each works on a copy of the order's positions, stores it back
    // (which marks the order dirty) with the totals recomputed. A change whose totals leave
    // the money range (or the quantity's whole numbers) is refused: false, logged, and the
    // order keeps its positions and totals. AddPozycja gives the position a temporary id
    // unused in the set (negative, so it never meets a stored id).
    static bool AddPozycja(wniosekProps &props, wniosekPozycjaProps &poz);
    // False when no row carries the position's id; nothing changes then.
    static bool UpdatePozycja(wniosekProps &props, const wniosekPozycjaProps &poz);
    // False when no row carries the id. A removed stored position of a reported order is
    // remembered in the order's DeletePoz.
    static bool DeletePozycja(wniosekProps &props, int IdPozycja);
    // A new, empty positions set.
    static std::optional<Recordset> CreatePozycje();
    // The order's Ilosc, Brutto, Refundacja and Doplata as the sums over its positions;
    // false (logged, the totals left as they were) when a sum leaves the money range or
    // the quantity's whole numbers.
    static bool PrzeliczPozycje(wniosekProps &props);

    // Length checks of single header fields (characters).
    static bool ValidPesel(const QString &v) { return !v.isEmpty() && v.size() <= wniosekWidths::Pesel; }
    static bool ValidNazwisko(const QString &v) { return v.size() <= wniosekWidths::Nazwisko; }
    static bool ValidImie(const QString &v) { return v.size() <= wniosekWidths::Imie; }
    static bool ValidKodPocztowy(const QString &v) { return v.size() <= wniosekWidths::KodPocztowy; }
    static bool ValidUlica(const QString &v) { return v.size() <= wniosekWidths::Ulica; }
    static bool ValidMiasto(const QString &v) { return v.size() <= wniosekWidths::Miasto; }
    static bool ValidKodOddzialu(const QString &v) { return v.size() <= wniosekWidths::KodOddzialu; }
    static bool ValidKodSchorzenia(const QString &v) { return v.size() <= wniosekWidths::KodSchorzenia; }
    static bool ValidNrDokumentu(const QString &v) { return v.size() <= wniosekWidths::NrDokumentu; }

    // Gives the order the next sequence number of its month when it must carry one
    // (fills an empty branch code first). True also when no number could be determined
    // (msg then says so); False when the contract's default branch cannot be loaded or
    // the query fails. Orders written in bulk share a counter (wnioseklplicznik.h).
    static bool GetLp4Wniosek(wniosekProps &props, QString &msg, WniosekLpLicznik *licznik = nullptr);

    // The payer's remarks on the positions of one order (KodSrodka, Waga, Kod, Opis);
    // rsPozycje is left as passed when there are none.
    static bool GetWniosekKomunikaty(int IdWniosek, std::optional<Recordset> &rsPozycje, QString &msg);
};
