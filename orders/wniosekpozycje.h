#pragma once
// The positions set of an order: an in-memory recordset, one row per position, held by
// wniosekProps::Pozycje. This fixes its columns and how a position record is written
// into a row and read back from one.
//
// Columns of a set made for a new order, in this order: Id, IdWniosku, IdProdHandl
// (whole numbers), KodSrodka (text 20), Ilosc (whole number), Limit, Brutto, Refundacja,
// Doplata (money), Karencja (date), WyliczonaRefundacja (money), Typ (text 1),
// OkresVivediziradeOd (text 6, "YYYYMM" or empty), OkresVivediziradeDlugosc (months,
// null when no period), Umiejscowienie (text 1), KodSwiadczenia (text 5). A set read from
// storage has Waga (text 1) in front and IdProdHandl last.
#include "platform/recordset/recordset.h"
#include <vector>

class wniosekPozycjaProps;

namespace wniosekPozycje {

// The columns of the set made for a new order.
std::vector<Field> Fields();
// The columns of the set read from storage.
std::vector<Field> StoredFields();

// A new, empty positions set.
Recordset Create();

// Writes the record into the current row (every column but Id when keepId, and never
// Karencja). False when a value does not fit its column.
bool WriteRow(Recordset &rs, const wniosekPozycjaProps &poz, bool keepId);

// Fills the record from the current row (an empty period start leaves the period empty;
// a year or length of 0 counts as none), then marks it not dirty and not new.
void ReadRow(const Recordset &rs, wniosekPozycjaProps &poz);

}  // namespace wniosekPozycje
