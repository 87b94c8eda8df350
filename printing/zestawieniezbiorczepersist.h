#pragma once
// The data of the summary statement of a settlement report: the header values for the
// layout's parameters and one row per item code with the pieces, the gross value and the
// refund (each position rounded to whole grosze, halves to even, before it is summed).
// A report of the incremental regime is merged with the earlier documents of its period
// and its surviving positions pass through the scratch table T_RPT_POZ_TMP.
#include "platform/recordset/recordset.h"
#include <QString>
#include <cstdint>
#include <optional>

class ZestawienieZbiorczePersist {
public:
    // True when the data is ready. rsPozycje stays as passed when an incremental period
    // leaves no own position (only correction rows of its first document). False with
    // msg: no such report, no document of the period, nothing merged, or a read error.
    bool Load(std::int64_t IdRaportu, const QString &KodOddzialu, std::uint8_t SortWg,
              std::optional<Recordset> &rsPozycje, QString &KodSwiadczeniodawcy, QString &NrUmowy,
              std::int32_t &NrDokumentu, QString &Rodzaj, QString &okres, QString &msg);

    // The columns of the handed-back rows: KodSrodka, Ilosc, Brutto, Refundacja.
    static Recordset PustyZestaw();
};
