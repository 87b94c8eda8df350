#pragma once
// The order lists: the orders of a period with their filters, the export list, the ids
// of the orders of a patient or a branch, the start-up branch-code fill-in, the report
// pre-checks, and the in-memory search of a loaded period list.
#include "platform/recordset/recordset.h"
#include <QDate>
#include <QString>
#include <array>
#include <optional>

class wnioski {
public:
    // The period list: orders whose issue date lies in [DataOd, DataDo] (whole days),
    // active only unless showUsuniete, of the PESEL when given, of the type (the text
    // "NULL": undetermined) and the kind when given. Sorted by year and month of Data,
    // LpWniosku, Id.
    static bool Load(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsWnioski, QString &strMsg,
                     const QString &Pesel = {}, bool showUsuniete = false, const QString &typZelecenia = {},
                     const QString &Rodzaj = {});
    // Active orders of the range joined with their positions, one row per distinct
    // position line; OPIS is the catalogue's description, null when the catalogue lacks
    // the code (contract years), and KodUmowy names the order's contract.
    static bool Load2Excel(const QDate &DataOd, const QDate &DataDo, std::optional<Recordset> &rsWnioski,
                           QString &strMsg);
    // Ids of every order (deleted ones too) of a PESEL / of a branch code.
    static bool LoadByPesel(const QString &Pesel, std::optional<Recordset> &rsWnioski, QString &strMsg);
    static bool LoadByKodOddzial(const QString &kodOddzial, std::optional<Recordset> &rsWnioski, QString &strMsg);
    // Writes the branch code into every order without one (an empty code writes nothing).
    static bool UpdateKodOddzial(const QString &kodOddzial, QString &strMsg);
    // An order of the range (deleted ones too) has an undetermined type.
    static bool ExistWnioskiWithEmptyTypZlec(const QDate &DataOd, const QDate &DataDo);
    // An order of the range of the report type ("S", "N", "Z", "K", "NZ", else all) has
    // a payer remark.
    static bool ExistWnioskiWithUwagami(const QDate &DataOd, const QDate &DataDo, const QString &rozliczTyp);

    // Narrows a loaded period list: the search text as a substring of Pesel, Nazwisko,
    // Imie, NrDokumentu or Rodzaj (letter case ignored, Polish letters included, the text
    // taken literally), or a date equal to Data, or an amount equal to Refundacja,
    // Doplata, Brutto or LpWniosku; then the remark flags (0 "I", 1 "O", 2 "B", a
    // non-empty text switches one on) joined by OR. With both a text and flags the set is
    // replaced by a copy of the text matches, filtered by the flags.
    static void Filter(std::optional<Recordset> &rsWnioski, const QString &search,
                       const std::array<QString, 3> &wagi);
};
