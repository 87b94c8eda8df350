// The queries that the report window's benchmark floor runs as its own: the plan SQLite
// picks for them, so that a floor that would slow with the path (a lost index) shows here.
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

}  // namespace
