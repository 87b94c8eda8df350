#pragma once
// Data access of the settlement report list (T_RAPORTY), on Global::gDBConnection.
#include "platform/recordset/recordset.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class RozliczeniaPersist {
public:
    // The first day of the latest report month over every report of the database
    // (any type, status or correction), or 2007-09-01 when there is no report; true.
    // Without a result row: 2007-09-01 and false. When the query fails: logged,
    // msg "Wystąpił błąd podczas sprawdzania rozliczeń!" with the reason, the date
    // unchanged, false. Only reads.
    bool PobranieDatyOstatnioWygenerowanegoRozliczenia(QDate &DataRozliczenia, QString &msg);

    // The reports of year `rok` and month `okres` (both as text; a month reading as 0
    // means every month of the year), newest first, one row per report with its
    // confirmation weight. On failure: logged, msg "Wystąpił błąd podczas wczytywania
    // listy rozliczeń!" with the reason, the output untouched, false.
    bool Load(const QString &rok, const QString &okres, std::optional<Recordset> &rsRozliczenia, QString &msg);
    // True when an older-format report (IsRozliczPrzyrost 0) belongs to a month whose
    // first day, at midnight, is on or after `DataRozlicz`. On failure: logged, msg
    // "Wystąpił błąd podczas sprawdzania rozliczeń!" with the reason, false.
    bool IstniejaRozliczeniaPoDataRozlicz(const QDateTime &DataRozlicz, QString &msg);
    // Report positions whose branch code is missing or blank get `kodOddzial`; the others
    // keep theirs. On failure: logged, msg the reason in brackets, false.
    bool UpdateKodOddzial(const QString &kodOddzial, QString &msg);
};
