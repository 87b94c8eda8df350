// The plans SQLite picks for the queries that the report window's benchmark floor runs as
// its own, so that a floor that would slow with the path (a lost index) shows here, and
// for those of a confirmation, which without their index would read every year's findings.
#include "schema/testing/migrateddb.h"
#include "settlements/rozliczeniesql.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString plan(db::Connection &c, const QString &sql, const std::vector<Value> &binds)
{
    const Recordset steps = c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds);
    QStringList detail;
    for (int r = 0; r < steps.recordCount(); ++r)
        detail << steps.valueAt(r, steps.fieldCount() - 1).toDisplayString();
    return detail.join(QStringLiteral("; "));
}

// Moving onto a report reads its positions by the report's id from the index that every
// query of a report's positions starts with, never the whole table.
TEST(Plans, AReportsPositionsAreFoundThroughTheReportIndex)
{
    schematesting::MigratedDb migrated;
    for (const bool korekta : {false, true}) {
        const QString p = plan(migrated.conn(), rozliczeniesql::pozycjeRaportu(korekta), {Value(std::int64_t(1))});
        EXPECT_TRUE(p.contains(QStringLiteral("USING INDEX IxRaportyPozycjeRaportKlucze (RaportId=?)")))
            << korekta << ": " << p.toStdString();
        EXPECT_FALSE(p.contains(QStringLiteral("SCAN "))) << korekta << ": " << p.toStdString();
    }
}

// A confirmation replaces its report's findings and reads back the orders they name through
// the report's index: what the years before hold is never read whole.
TEST(Plans, AConfirmationFindsItsReportsFindingsThroughTheReportIndex)
{
    schematesting::MigratedDb migrated;
    const Value raport(std::int64_t(1));
    const struct {
        QString sql;
        std::vector<Value> binds;
        const char *index;
    } queries[] = {
        {rozliczeniesql::usunPotwierdzenie("T_RAPORT_POZYCJA_POTWIERDZENIE"),
         {raport},
         "IxRaportPozPotwierdzenieIdRaport (IdRaport=?)"},
        {rozliczeniesql::usunPotwierdzenie("T_WNIOSEK_POTWIERDZENIE"),
         {raport},
         "IxWniosekPotwierdzenieIdRaport (IdRaport=?)"},
        {rozliczeniesql::ustaleniaInnychRaportow(), {raport, raport}, "IxWniosekPotwierdzenieIdRaport (IdRaport=?)"},
    };
    for (const auto &q : queries) {
        const QString p = plan(migrated.conn(), q.sql, q.binds);
        EXPECT_TRUE(p.contains(QLatin1String(q.index))) << q.sql.toStdString() << ": " << p.toStdString();
        EXPECT_FALSE(p.contains(QStringLiteral("SCAN "))) << q.sql.toStdString() << ": " << p.toStdString();
    }
}

}  // namespace
