// Changing a column's type by rebuilding its table.
#include "platform/db/connection.h"
#include "schema/tablerebuild.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test starts from a new database file in its own temporary directory. Table T covers what a
// rebuild must keep: an AUTOINCREMENT key, a column with collation CODE, the bracketed name
// [Limit], a NOT NULL DEFAULT clause, the unique index IxKod and a column added later by ALTER
// TABLE.
class Rebuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        c = db::Connection::open(dir.filePath(QStringLiteral("t.db")), QStringLiteral("klucz"), true);
        // Rows A, B and C get Id 1, 2 and 3, and C is then deleted. The AUTOINCREMENT counter
        // therefore stays at 3 while the highest Id is 2, so a rebuild that drops the counter
        // would show up as a reused 3.
        c->exec(QStringLiteral(
            "CREATE TABLE T (Id INTEGER PRIMARY KEY AUTOINCREMENT, Kod VARCHAR(10) COLLATE CODE, "
            "[Limit] CURRENCY, Lp INTEGER, Uwagi NCHAR VARYING (5) NOT NULL DEFAULT 'x');"
            "CREATE UNIQUE INDEX IxKod ON T (Kod ASC);"
            "ALTER TABLE T ADD Dodana NUMERIC (16,6);"
            "INSERT INTO T (Kod, [Limit], Lp, Uwagi, Dodana) VALUES ('A', 15000, 7, 'u', 1), ('B', NULL, NULL, 'v', 2), "
            "('C', 1, 3, 'w', 3);"
            "DELETE FROM T WHERE Kod = 'C';"));
    }
    // Gives the stored CREATE text of a table or index, looked up by exact name. The tests compare
    // it before and after a change and test it for emptiness.
    QString sqlOf(const QString &name)
    {
        return c->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).text();
    }

    QTemporaryDir dir;
    std::shared_ptr<db::Connection> c;
};

TEST_F(Rebuild, ChangesTheTypeAndKeepsRowsIndexesAndCounter)
{
    // Table and column are named in lower case although they were declared as T and Kod, so the
    // lookup must ignore letter case. Only the type is replaced: the COLLATE CODE clause after it
    // stays, as the next check shows.
    schema::changeColumnType(*c, QStringLiteral("t"), QStringLiteral("kod"), QStringLiteral("NCHAR VARYING (16)"));
    const QString sql = sqlOf(QStringLiteral("T"));
    EXPECT_TRUE(sql.contains(QStringLiteral("Kod NCHAR VARYING (16) COLLATE CODE"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("Uwagi NCHAR VARYING (5) NOT NULL DEFAULT 'x'"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("[Limit] CURRENCY"))) << sql.toStdString();
    EXPECT_FALSE(sqlOf(QStringLiteral("IxKod")).isEmpty());

    const Recordset rs = c->query(QStringLiteral("SELECT Id, Kod, [Limit], Lp, Dodana FROM T ORDER BY Id"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.valueAt(0, 1).text(), QStringLiteral("A"));
    EXPECT_EQ(rs.valueAt(0, 2).toDecimal(), Decimal::fromParts(15, 1));
    // Row B's NULL in [Limit] must come through the copy as NULL, not as zero.
    EXPECT_TRUE(rs.valueAt(1, 2).isNull());
    // The unique index and its collation still hold; a deleted number is not given again.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO T (Kod) VALUES ('a')")), db::Error);
    c->execute(QStringLiteral("INSERT INTO T (Kod) VALUES ('D')"));
    // Ids 1 and 2 are left and 3 was used before. A counter carried over through the rebuild gives
    // 4; a table that numbers from its highest Id would give 3.
    EXPECT_EQ(c->lastInsertRowId(), 4);
}

TEST_F(Rebuild, WholeNumbersBecomeDecimalsOfTheSameValue)
{
    // Lp holds 7 for row A and NULL for row B. After the change the 7 reads back as a Decimal kind
    // that still equals 7.
    schema::changeColumnType(*c, QStringLiteral("T"), QStringLiteral("Lp"), QStringLiteral("NUMERIC(12,0)"));
    const Recordset rs = c->query(QStringLiteral("SELECT Lp FROM T ORDER BY Id"));
    EXPECT_EQ(rs.valueAt(0, 0).kind(), Value::Kind::Decimal);
    EXPECT_EQ(rs.valueAt(0, 0).toInt64(), 7);
    EXPECT_TRUE(rs.valueAt(1, 0).isNull());
    // And back.
    schema::changeColumnType(*c, QStringLiteral("T"), QStringLiteral("Lp"), QStringLiteral("INTEGER"));
    // After the change back, the value equals an int64 7, so the stored kind has returned to
    // integer and is not a decimal.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Lp FROM T WHERE Kod = 'A'")), Value(std::int64_t(7)));
}

TEST_F(Rebuild, SameTypeOrUnknownColumnChangesNothing)
{
    const QString before = sqlOf(QStringLiteral("T"));
    // "varchar (10)" differs from the declared "VARCHAR(10)" only in letter case and spacing. The
    // stored text stays the same, so the types are compared in normalised form and a match
    // rebuilds nothing.
    schema::changeColumnType(*c, QStringLiteral("T"), QStringLiteral("Kod"), QStringLiteral("varchar (10)"));
    EXPECT_EQ(sqlOf(QStringLiteral("T")), before);
    // An unknown column and an unknown table both throw db::Error. The checks below show that
    // neither attempt changed the definition or lost either of the two rows.
    EXPECT_THROW(schema::changeColumnType(*c, QStringLiteral("T"), QStringLiteral("Brak"), QStringLiteral("INTEGER")),
                 db::Error);
    EXPECT_THROW(schema::changeColumnType(*c, QStringLiteral("Brak"), QStringLiteral("Kod"), QStringLiteral("INTEGER")),
                 db::Error);
    EXPECT_EQ(sqlOf(QStringLiteral("T")), before);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM T")).toInt64(), 2);
}

TEST_F(Rebuild, AnotherCollationReplacesTheProgramsOwnEverywhereItIsNamed)
{
    // The index names the collation in quoted lower case. Table U uses CODE only as a bracketed
    // column name, so a match must ignore case and quotes and must count only after the COLLATE
    // keyword.
    c->exec(QStringLiteral("CREATE INDEX IxUwagi ON T (Uwagi COLLATE \"code\" DESC);"
                           "CREATE TABLE U (Nazwa VARCHAR(10) COLLATE NOCASE, [CODE] VARCHAR(10) COLLATE RTRIM);"));
    EXPECT_TRUE(schema::usesCollation(*c, QStringLiteral("t"), QStringLiteral("CODE")));
    // A column named so is no collation.
    EXPECT_FALSE(schema::usesCollation(*c, QStringLiteral("U"), QStringLiteral("CODE")));
    EXPECT_FALSE(schema::replaceCollation(*c, QStringLiteral("U"), QStringLiteral("CODE"), QStringLiteral("NOCASE")));

    // Returns true because something was replaced. The new collation reaches both the column of T
    // and the index IxUwagi, and the other clauses of the table are kept.
    ASSERT_TRUE(schema::replaceCollation(*c, QStringLiteral("t"), QStringLiteral("CODE"), QStringLiteral("NOCASE")));
    EXPECT_FALSE(schema::usesCollation(*c, QStringLiteral("T"), QStringLiteral("CODE")));
    EXPECT_TRUE(sqlOf(QStringLiteral("T")).contains(QStringLiteral("Kod VARCHAR(10) COLLATE NOCASE")));
    EXPECT_TRUE(sqlOf(QStringLiteral("IxUwagi")).contains(QStringLiteral("Uwagi COLLATE NOCASE DESC")));
    EXPECT_TRUE(sqlOf(QStringLiteral("T")).contains(QStringLiteral("Uwagi NCHAR VARYING (5) NOT NULL DEFAULT 'x'")));
    // Kod = 'a' finds the row stored as 'A' only because the column now collates NOCASE. The
    // currency value survives the rebuild unchanged.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT [Limit] FROM T WHERE Kod = 'a'")), Value(Currency::fromRaw(15000)));
    // The unique index holds without regard to letter case; numbers are not given again.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO T (Kod) VALUES ('b')")), db::Error);
    c->execute(QStringLiteral("INSERT INTO T (Kod) VALUES ('D')"));
    EXPECT_EQ(c->lastInsertRowId(), 4);
    // Nothing is left to do the second time.
    EXPECT_FALSE(schema::replaceCollation(*c, QStringLiteral("T"), QStringLiteral("CODE"), QStringLiteral("NOCASE")));
}

}  // namespace
