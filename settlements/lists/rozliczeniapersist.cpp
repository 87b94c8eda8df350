/*
 * Finds the first day of the latest report month in T_RAPORTY. The SQL rebuilds each month's first
 * day from the year and month text columns and takes the maximum. The C++ side parses that text
 * into a QDate, and falls back to NoReportMonth when nothing usable comes back.
 */
#include "settlements/lists/rozliczeniapersist.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "shell/functions_log.h"
#include "shell/global.h"

namespace {

// This is the fallback month both for an empty result and for a null or unparsable maximum.
const QDate NoReportMonth(2007, 9, 1);

// The report month is kept as text (the year, and the month without a leading zero);
// the date is built as DateSerial would build it, so a month outside 1-12 rolls over.
const QString LatestMonthSql = QStringLiteral(
    "SELECT Max(date(printf('%04d-01-01', CAST(OkresRok AS INTEGER)), "
    "(CAST(OkresNumer AS INTEGER) - 1) || ' months')) AS DataRozliczenia FROM T_RAPORTY");

}  // namespace

bool RozliczeniaPersist::PobranieDatyOstatnioWygenerowanegoRozliczenia(QDate &DataRozliczenia, QString &msg)
{
    msg.clear();
    try {
        if (!Global::gDBConnection)
            throw db::Error(QStringLiteral("Brak połączenia z bazą danych."));
        const Recordset rs = Global::gDBConnection->query(LatestMonthSql);
        // An aggregate without GROUP BY still returns one row, holding null on an empty table. So
        // an empty table normally takes the null branch below and returns true.
        if (rs.isEmpty()) {
            DataRozliczenia = NoReportMonth;
            return false;
        }
        const Value latest = rs.value(0);
        const QDate month = latest.isNothing()
            ? QDate()
            : QDate::fromString(latest.toDisplayString().left(10), QStringLiteral("yyyy-MM-dd"));
        DataRozliczenia = month.isValid() ? month : NoReportMonth;
        return true;
    } catch (const db::Error &) {
        const reasons::Told told = reasons::caught();
        Functions::LogMsg(told.logText,
                          Functions::Location(QStringLiteral("RozliczeniaPersist"),
                                              QStringLiteral("PobranieDatyOstatnioWygenerowanegoRozliczenia")));
        msg = QStringLiteral("Wystąpił błąd podczas sprawdzania rozliczeń!\r\n[") + told.reason + QLatin1Char(']');
        return false;
    }
}
