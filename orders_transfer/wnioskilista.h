#pragma once
// The value rules of the orders listing: one listing row per distinct order position,
// its 24 columns in the text file's form and in the workbook's form.
#include "platform/recordset/recordset.h"
#include "platform/value/value.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace wnioskiLista {

inline constexpr int Kolumny = 24;
// The column titles, in order.
const std::array<QString, Kolumny> &Tytuly();

// Street with ";" as ",", then ", " when post code and city are not both empty, then
// post code, a blank and the city with ";" as ",". An empty address is one blank.
QString Adres(const QString &ulica, const QString &kod, const QString &miasto);
// The description without its first three "-", ";" as ",".
QString NazwaSrodka(const QString &opis);
QString RodzajWniosku(const QString &zlecRodzaj);
QString TypZlecenia(const QString &zlecTyp);
// "Lewa strona", "Prawa strona", "Obie strony"; the empty text for any other side.
QString Umiejscowienie(const QString &strona);
// Period texts from a "YYYYMM" start: "2024-3" (no leading zero of the month; a month
// outside 1..12 rolls into the neighbouring years) and the end "yyyy-MM" after n months
// counted inclusively. The empty text for a start of another length (and for n 0).
// A start whose parts are not numbers throws std::invalid_argument.
QString GetOkresOd(const QString &yyyymm);
QString GetOkresDo(const QString &yyyymm, int n);
// "Marzec 2024" for "2024-03"; the empty text for an empty text or an unknown month.
QString GetNazwaOkresu(const QString &yyyyMM);
// "#0.00" with the Polish decimal comma, no grouping.
QString Kwota(const Value &v);

// One listing row built from the current row of the loaded rows and the item description
// of its position.
struct Wiersz {
    // The text file's cells; every text as csvCell::pole writes it (no line breaks, no
    // formula starts, quoted when it holds ";" or a double quote).
    std::array<QString, Kolumny> csv;
    // The workbook's values: text, number or date per column (null for an empty date).
    std::array<Value, Kolumny> arkusz;
};
Wiersz Zbuduj(const Recordset &rs, const QString &opis);

}  // namespace wnioskiLista
