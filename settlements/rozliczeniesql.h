#pragma once
// Pieces of SQL that the report operations share: the type condition on the orders, the
// bounds of a report month and the rounded sums of report positions.
#include "platform/db/connection.h"
#include "platform/value/currency.h"
#include "platform/value/value.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace rozliczeniesql {

// A fragment with the values of its '?' in order.
struct Part {
    QString sql;
    std::vector<Value> binds;
};

// The orders of a report type, on the order table aliased `alias` (" AND ..." or empty):
// "S"/"N" by order type, "Z"/"K" by order kind, "NZ" confirmed requests other than
// repairs; any other type (the empty one included) takes every order.
Part typeCondition(const QString &typ, const QString &alias = QStringLiteral("W"));

// The stored form of a type: "NZ" is kept as "Z", blanks are dropped.
QString storedType(const QString &typ);

// The first and the last second of the days DataOd .. DataDo.
QDateTime dayStart(const QDate &d);
QDateTime dayEnd(const QDate &d);

// The report month as stored (year, and month without a leading zero).
QString rokText(const QDate &d);
QString miesiacText(const QDate &d);

// What the documents of a month and type say about the next one: a document still in
// preparation (its id, number and kind) or, when every one is approved, the number and
// kind a new one takes ("1" and "S" for the first of the month, then "K").
struct NastepnyDokument {
    bool sa = false;                   // the month has documents of the type
    std::int64_t niezatwierdzony = 0;  // the document in preparation, 0 when none
    QString numer = QStringLiteral("1");
    QString rodzaj = QStringLiteral("S");
    std::vector<std::int64_t> numery;  // the numbers the month's documents of the type hold
};
NastepnyDokument nastepnyDokument(db::Connection &conn, int rok, int miesiac, const QString &typRozliczenia);

struct Totals {
    Currency brutto;
    Currency refundacja;
    Totals &operator-=(const Totals &o)
    {
        brutto -= o.brutto;
        refundacja -= o.refundacja;
        return *this;
    }
};

// The sum of the first two columns of every row of the query, each amount rounded to
// whole grosze (halves to even) before it is added; empty amounts count as 0.
Totals sumRounded(db::Connection &conn, const QString &sql, const std::vector<Value> &binds);

// The totals of a report as its rows say: own positions minus the earlier positions
// that its correction rows name.
Totals reportTotals(db::Connection &conn, std::int64_t raportId);

// A number read from a row: null, empty and non-numbers as 0, fractions cut.
std::int64_t asInt(const Value &v);

// The report's stored login of an approving user: at most 20 characters.
QString userForColumn(const QString &user);

// The positions of a report as its window lists them, in their order (realisation date,
// then id), one '?' for the report's id: its own rows, corrections left out; with
// `korekta` also those switched off (a correction document shows them marked "X").
QString pozycjeRaportu(bool korekta);

// The tables of a report's confirmation, each with an IdRaport column.
inline constexpr const char *kTabelePotwierdzenia[] = {"T_RAPORT_POTWIERDZENIE", "T_RAPORT_POZYCJA_POTWIERDZENIE",
                                                       "T_WNIOSEK_POTWIERDZENIE"};
// Deletes a report's rows from one of those tables, one '?' for the report's id.
QString usunPotwierdzenie(const char *tabela);
// The findings (order, position, weight) that other reports' confirmations hold on the
// orders the confirmation of a report names, by order; '?' twice for the report's id.
QString ustaleniaInnychRaportow();

}  // namespace rozliczeniesql
