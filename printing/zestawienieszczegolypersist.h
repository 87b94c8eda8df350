#pragma once
// The data of the detail statement of a settlement report: the header values for the
// layout's parameters and one row per position (amounts rounded to whole grosze, halves
// to even) in one of four orders. A report of the incremental regime is merged with the
// earlier documents of its period; nothing is written.
#include "platform/recordset/recordset.h"
#include "platform/report/reportrows.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class ZestawienieSzczegolyPersist {
public:
    // SortWg: 0 realisation date, 1 PESEL, 2 order number and name, 3 sequence number,
    // anything else the order of the table (older regime) or of the merge (incremental).
    // True also when no position is left. False with msg: no such report, no document of
    // the period, or a read error.
    bool Load(std::int64_t IdRaportu, const QString &KodOddzialu, std::uint8_t SortWg,
              std::optional<Recordset> &rsPozycje, QString &KodSwiadczeniodawcy, QString &NrUmowy,
              std::int32_t &NrDokumentu, QString &Rodzaj, QString &okres, QString &rozliczTyp, QString &msg,
              bool IsNewReport);

    // The same for the statement itself: the rows it prints, in a compact form handed to
    // the report as it is, without a set of every field. For the incremental regime the
    // first rows in order are read at once and the rest when the layout asks for them
    // (zestawienie::PozycjeStopniowo); until then the database stays in one read transaction.
    bool LoadRows(std::int64_t IdRaportu, const QString &KodOddzialu, std::uint8_t SortWg,
                  std::shared_ptr<const report::Rows> &pozycje, QString &KodSwiadczeniodawcy, QString &NrUmowy,
                  std::int32_t &NrDokumentu, QString &Rodzaj, QString &okres, QString &rozliczTyp, QString &msg,
                  bool IsNewReport);

    // The columns of the handed-back rows; the incremental regime adds IdPozycja,
    // IdPozKoryg, PacjentNazwisko, LpWniosku and Aktywny.
    static Recordset PustyZestaw(bool przyrost);
};
