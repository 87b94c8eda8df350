/*
 * Tests db::Connection on a DbTest database. A parameterised round trip covers every storage
 * convention: the value read back, the SQLite storage class and text, and the recordset field type
 * and size. Further tests cover binding of fine decimal columns through each write shape, typing
 * of expression columns and date texts, statement reuse, errors, case-insensitive schema lookups,
 * export and opening. A fine column declares more than four decimal places; the tests require each
 * write to one either to store every declared place or to throw before any row changes.
 */
#include "dbtestutil.h"
#include <QFile>

using dbtest::DbTest;
using dbtest::Key;

namespace {

// One convention: the declared type, the value written, the value expected back, the stored text
// under CAST AS TEXT, and the field type and size the recordset reports.
struct StorageCase {
    const char *declared;
    Value in;
    Value out;              // as read back
    const char *stored;     // CAST(column AS TEXT); nullptr for NULL
    FieldType type;
    int size;
};

// DECIMAL(18,2) stores 12.5 as 125000 ten-thousandths and reads it back with two places.
// NUMERIC(16,6) stores millionths, so 1.234567 is 1234567. A Currency or an integer going into
// DECIMAL(20,8) is scaled to units of 10^-8. MONEY given an empty Value stores NULL, and a DATE
// keeps a midnight time in its text.
const StorageCase kStorage[] = {
    {"VARCHAR(50)", Value("Łódź ąę 'x'"), Value("Łódź ąę 'x'"), "Łódź ąę 'x'", FieldType::Text, 50},
    {"NCHAR VARYING (255)", Value("abc"), Value("abc"), "abc", FieldType::Text, 255},
    {"MEMO", Value("długi\ntekst"), Value("długi\ntekst"), "długi\ntekst", FieldType::Text, 0},
    {"VARCHAR(10)", Value::null(), Value::null(), nullptr, FieldType::Text, 10},
    {"INTEGER", Value(std::int64_t(1) << 40), Value(std::int64_t(1) << 40), "1099511627776", FieldType::Integer, 0},
    {"SMALLINT", Value(-5), Value(std::int64_t(-5)), "-5", FieldType::Integer, 0},
    {"TINYINT", Value(255), Value(std::int64_t(255)), "255", FieldType::Integer, 0},
    {"CURRENCY", Value(Currency::fromRaw(-123456789)), Value(Currency::fromRaw(-123456789)), "-123456789",
     FieldType::Currency, 0},
    {"MONEY", Value(), Value::null(), nullptr, FieldType::Currency, 0},
    {"DECIMAL(18,2)", Value(*Decimal::parse("12.5")), Value(*Decimal::parse("12.50")), "125000",
     FieldType::Decimal, 0},
    // Beyond four places: rounded half to even.
    {"DECIMAL(18,4)", Value(*Decimal::parse("0.00015")), Value(*Decimal::parse("0.0002")), "2",
     FieldType::Decimal, 0},
    {"NUMERIC(10,4)", Value(*Decimal::parse("-0.00025")), Value(*Decimal::parse("-0.0002")), "-2",
     FieldType::Decimal, 0},
    // Finer columns keep every place they declare.
    {"NUMERIC (16,6)", Value(*Decimal::parse("1.234567")), Value(*Decimal::parse("1.234567")), "1234567",
     FieldType::Decimal, 0},
    {"NUMERIC(16,6)", Value(*Decimal::parse("0.3333335")), Value(*Decimal::parse("0.333334")), "333334",
     FieldType::Decimal, 0},
    {"DECIMAL(20,8)", Value(Currency::fromRaw(25000)), Value(*Decimal::parse("2.5")), "250000000",
     FieldType::Decimal, 0},
    {"DECIMAL(20,8)", Value(3), Value(*Decimal::parse("3")), "300000000", FieldType::Decimal, 0},
    {"DATETIME", Value(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))),
     Value(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))), "2024-02-29 13:45:07", FieldType::Date, 0},
    {"DATE", Value(QDate(1899, 12, 30)), Value(QDate(1899, 12, 30)), "1899-12-30 00:00:00", FieldType::Date, 0},
    {"BIT", Value(true), Value(true), "1", FieldType::Boolean, 0},
    {"YESNO", Value(false), Value(false), "0", FieldType::Boolean, 0},
};

// Runs the round trip once for each kStorage entry.
class StorageTest : public DbTest, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(StorageTest, RoundTripKeepsKindValueStoredFormAndField)
{
    const StorageCase &c = GetParam();
    db->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, c %1)").arg(QLatin1String(c.declared)));
    db->execute(QStringLiteral("INSERT INTO t (c) VALUES (?)"), {c.in});

    // Read through the declared column type, so currency and decimals come back scaled.
    const Value read = db->scalar(QStringLiteral("SELECT c FROM t"));
    EXPECT_EQ(read.kind(), c.out.kind()) << c.declared;
    EXPECT_TRUE(read == c.out) << c.declared << ": " << read.toDisplayString().toStdString();

    db::Statement raw = db->prepare(QStringLiteral("SELECT typeof(c), CAST(c AS TEXT) FROM t"));
    ASSERT_TRUE(raw.step());
    // Text and dates are stored as SQLite text; every other non-null kind, currency and decimals
    // included, is stored as an integer.
    const bool asText = c.type == FieldType::Text || c.type == FieldType::Date;
    EXPECT_EQ(raw.valueAs(0, FieldType::Text).text(),
              QLatin1String(!c.stored ? "null" : asText ? "text" : "integer")) << c.declared;
    const Value stored = raw.valueAs(1, FieldType::Text);
    if (c.stored)
        EXPECT_EQ(stored.text(), QString::fromUtf8(c.stored)) << c.declared;
    else
        EXPECT_TRUE(stored.isNull()) << c.declared;

    // The recordset takes its field type and size from the declaration, and finds the column 'c'
    // by the name 'C'.
    Recordset rs = db->query(QStringLiteral("SELECT c FROM t"));
    ASSERT_EQ(rs.fieldCount(), 1);
    EXPECT_EQ(rs.fields()[0].type, c.type) << c.declared;
    EXPECT_EQ(rs.fields()[0].size, c.size) << c.declared;
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_TRUE(rs.value(QStringLiteral("C")) == c.out) << c.declared;
}

INSTANTIATE_TEST_SUITE_P(Conventions, StorageTest, ::testing::ValuesIn(kStorage));

TEST_F(DbTest, FineDecimalsAreBoundByTheColumnTheyWrite)
{
    // The table name holds a space and is written with brackets in some cases and double quotes in
    // another, so the binder must find the columns under either quoting.
    db->exec(QStringLiteral("CREATE TABLE [T F] (id INTEGER PRIMARY KEY, f NUMERIC (16,6), m DECIMAL(18,2))"));
    const Decimal third = *Decimal::parse("0.333333");
    // The fine value sits in a different position in each case: after m in an insert that lists
    // columns out of table order, before the WHERE id in an update, and in an update whose
    // subquery takes its own parameter.
    struct Case {
        const char *what;
        QString sql;
        std::vector<Value> binds;
        const char *f;  // the fine column as read back
    } cases[] = {
        {"insert", QStringLiteral("INSERT INTO [T F] (id, m, f) VALUES (1, ?, ?)"), {Value(Decimal(2)), Value(third)},
         "0.333333"},
        {"update", QStringLiteral("UPDATE \"T F\" SET m = ?, f = ? WHERE id = ?"),
         {Value(Decimal(3)), Value(*Decimal::parse("12.000001")), Value(1)}, "12.000001"},
        {"replace", QStringLiteral("UPDATE [T F] SET f = ? WHERE id = (SELECT min(id) FROM [T F] WHERE m > ?)"),
         {Value(*Decimal::parse("-7.5")), Value(Decimal(1))}, "-7.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db->execute(c.sql, c.binds);
        // Row 1 is rewritten by each case in turn.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT f FROM [T F] WHERE id = 1")), Value(*Decimal::parse(c.f)));
    }
    // The coarse column beside it keeps ten-thousandths; the fine one millionths.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT CAST(m AS TEXT) FROM [T F]")).text(), QStringLiteral("30000"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT CAST(f AS TEXT) FROM [T F]")).text(), QStringLiteral("-7500000"));
}

// Any write shape either stores a fine column's every place or is refused before a row
// is touched; a value quietly stored at the coarse scale (a hundred times too small)
// is the fault this guards.
TEST_F(DbTest, FineDecimalsAreNeverStoredAtAnotherScale)
{
    const Decimal third = *Decimal::parse("0.333333");
    const Decimal half = *Decimal::parse("2.5");
    // Accepted shapes put each parameter directly in a VALUES slot, or in a SET column = ? of a
    // named column, across several rows too. INSERT SELECT, INSERT without a column list, a
    // parameter inside a function call, a WITH prefix and a row-value SET are refused.
    struct Case {
        const char *what;
        QString sql;
        std::vector<Value> binds;
        const char *f1;  // the fine column of row 1 as read back; nullptr: the statement is refused
        const char *f2;  // of row 2, when the statement writes it
    } cases[] = {
        {"multi-row values", QStringLiteral("INSERT INTO [T F] (id, f) VALUES (?, ?), (2, ?)"),
         {Value(1), Value(third), Value(half)}, "0.333333", "2.5"},
        {"multi-row values, columns reordered", QStringLiteral("INSERT INTO [T F] (f, m, id) VALUES (?, ?, 1), (?, 7, ?)"),
         {Value(third), Value(half), Value(Decimal(4)), Value(2)}, "0.333333", "4"},
        {"insert select", QStringLiteral("INSERT INTO [T F] (id, m, f) SELECT ?, ?, ?"),
         {Value(1), Value(half), Value(third)}, nullptr, nullptr},
        {"insert without columns", QStringLiteral("INSERT INTO [T F] VALUES (?, ?, ?)"),
         {Value(1), Value(third), Value(half)}, nullptr, nullptr},
        {"value inside an expression", QStringLiteral("INSERT INTO [T F] (id, f) VALUES (1, round(?, 6))"),
         {Value(third)}, nullptr, nullptr},
        {"common table expression", QStringLiteral("WITH k(n) AS (SELECT 1) INSERT INTO [T F] (id, f) VALUES (?, ?)"),
         {Value(1), Value(third)}, nullptr, nullptr},
        {"update of two columns", QStringLiteral("UPDATE [T F] SET m = ?, f = ? WHERE id = ?"),
         {Value(half), Value(third), Value(1)}, "0.333333", nullptr},
        {"update of two columns, one an expression",
         QStringLiteral("UPDATE [T F] SET m = ?, f = coalesce(?, f) WHERE id = ?"),
         {Value(half), Value(third), Value(1)}, nullptr, nullptr},
        {"update of a row value", QStringLiteral("UPDATE [T F] SET (m, f) = (?, ?) WHERE id = 1"),
         {Value(half), Value(third)}, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh table whose row 1 holds 9000000 (9 at six places), so a refused
        // UPDATE can be seen to leave it.
        db->exec(QStringLiteral("DROP TABLE IF EXISTS [T F];"
                                "CREATE TABLE [T F] (id INTEGER PRIMARY KEY, m DECIMAL(18,2), f NUMERIC (16,6));"
                                "INSERT INTO [T F] (id, f) VALUES (1, 9000000)"));
        // Inserts start from an empty table, so ids 1 and 2 are free.
        if (!c.sql.startsWith(QLatin1String("UPDATE")))
            db->exec(QStringLiteral("DELETE FROM [T F]"));
        if (!c.f1) {
            EXPECT_THROW(db->execute(c.sql, c.binds), db::Error);
            const Value left = db->scalar(QStringLiteral("SELECT group_concat(CAST(f AS TEXT)) FROM [T F]"));
            // Nothing was written: inserts leave the table empty, and updates leave row 1 at
            // 9000000.
            EXPECT_EQ(left.isNull() ? QString() : left.text(), c.sql.startsWith(QLatin1String("UPDATE")) ? QStringLiteral("9000000") : QString());
            continue;
        }
        ASSERT_NO_THROW(db->execute(c.sql, c.binds));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT f FROM [T F] WHERE id = 1")), Value(*Decimal::parse(c.f1)));
        if (c.f2) {
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT f FROM [T F] WHERE id = 2")), Value(*Decimal::parse(c.f2)));
        }
    }
}

// A table named with its schema ("main.t", a temporary table as "temp.t") is not one the
// binder finds the columns of: a fine column written so is refused, as the other forms it
// cannot place are, and the row stays as it was. Named plainly, the same tables are bound
// by their columns.
TEST_F(DbTest, SchemaQualifiedWritesOfFineColumnsAreRefused)
{
    // Each table holds one row at 9000000; a refused write must leave both tables as they were.
    db->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, x NUMERIC(16,6));"
                            "CREATE TEMP TABLE g (id INTEGER PRIMARY KEY, x NUMERIC(16,6));"
                            "INSERT INTO t (id, x) VALUES (1, 9000000);"
                            "INSERT INTO g (id, x) VALUES (1, 9000000)"));
    const Value fine(*Decimal::parse("1.234567"));
    const struct {
        const char *sql;
        int binds;  // the fine value, then the id when there are two
    } refused[] = {
        {"INSERT INTO main.t (id, x) VALUES (?, ?)", 2},
        {"UPDATE main.t SET x = ?", 1},
        {"UPDATE main.t SET x = ? WHERE id = ?", 2},
        {"INSERT INTO \"main\".\"t\" (id, x) VALUES (?, ?)", 2},
        {"INSERT INTO main . [t] (id, x) VALUES (?, ?)", 2},
        {"UPDATE [main].t SET x = ?", 1},
        {"INSERT INTO temp.g (id, x) VALUES (?, ?)", 2},
        {"UPDATE temp.g SET x = ?", 1},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromLatin1(c.sql);
        // Inserts bind id 2 and then the fine value, in (id, x) order; updates bind the fine
        // value, then id 1 when there is a WHERE.
        const bool insert = sql.startsWith(QLatin1String("INSERT"));
        std::vector<Value> binds;
        if (insert)
            binds = {Value(2), fine};
        else
            binds = c.binds == 2 ? std::vector<Value>{fine, Value(1)} : std::vector<Value>{fine};
        EXPECT_THROW(db->execute(sql, binds), db::Error);
        // Both tables are checked after each case, whichever one it named.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT group_concat(CAST(x AS TEXT)) FROM t")).text(),
                  QStringLiteral("9000000"));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT group_concat(CAST(x AS TEXT)) FROM temp.g")).text(),
                  QStringLiteral("9000000"));
    }
    // The same tables named plainly are bound by their columns; reading temp.g through its schema
    // is allowed, since only writes are refused.
    db->execute(QStringLiteral("INSERT INTO t (id, x) VALUES (?, ?)"), {Value(2), fine});
    db->execute(QStringLiteral("UPDATE g SET x = ? WHERE id = ?"), {fine, Value(1)});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT x FROM t WHERE id = 2")), fine);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT x FROM temp.g WHERE id = 1")), fine);
}

// The refusal is only for fine columns: the same shapes over coarse columns and a
// statement that only deletes run as before.
TEST_F(DbTest, WriteShapesWithoutFineColumnsRun)
{
    db->exec(QStringLiteral("CREATE TABLE c (id INTEGER PRIMARY KEY, m DECIMAL(18,2));"
                            "CREATE TABLE [T F] (id INTEGER PRIMARY KEY, m DECIMAL(18,2), f NUMERIC (16,6))"));
    const Decimal half = *Decimal::parse("2.5");
    db->execute(QStringLiteral("INSERT INTO c (id, m) SELECT ?, ?"), {Value(1), Value(half)});
    db->execute(QStringLiteral("INSERT INTO c VALUES (?, ?)"), {Value(2), Value(half)});
    db->execute(QStringLiteral("UPDATE c SET m = coalesce(?, m) WHERE id = ?"), {Value(Decimal(3)), Value(2)});
    // An INSERT SELECT into the table with the fine column runs because f is not among the columns
    // it writes.
    db->execute(QStringLiteral("INSERT INTO [T F] (id, m) SELECT id, ? FROM c WHERE id = ?"), {Value(half), Value(2)});
    // A DELETE may mention f; with id 7 absent it removes nothing.
    db->execute(QStringLiteral("DELETE FROM [T F] WHERE id = ? AND f IS NOT NULL"), {Value(7)});
    // Schema-qualified writes run when the table has no fine column.
    db->execute(QStringLiteral("UPDATE main.c SET m = ? WHERE id = ?"), {Value(Decimal(3)), Value(2)});
    db->execute(QStringLiteral("INSERT INTO main.c (id, m) VALUES (?, ?)"), {Value(3), Value(half)});
    db->execute(QStringLiteral("DELETE FROM main.c WHERE id = ?"), {Value(3)});
    // group_concat yields the stored integers: 2.5 as 25000 for row 1, and row 2, set to 3, as
    // 30000; row 3 was deleted.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT group_concat(m) FROM c")).text(), QStringLiteral("25000,30000"));
    // Only the row copied from c with id 2 is there.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM [T F]")).integer(), 1);
}

TEST_F(DbTest, QueryGivesRowsInOrderAndTypesExpressionColumnsByTheirValues)
{
    db->exec(QStringLiteral("CREATE TABLE t (Kod VARCHAR(5) NOT NULL, Kwota CURRENCY, Data DATETIME);"
                            "INSERT INTO t VALUES ('A', 15000, '2024-01-31 00:00:00');"
                            "INSERT INTO t VALUES ('B', 25000, '2024-03-01 10:00:00');"));
    // Bound as currency raw 10000, so both rows, with 15000 and 25000, pass the filter.
    Recordset rs = db->query(QStringLiteral("SELECT Kod, Kwota FROM t WHERE Kwota > ? ORDER BY Kod"),
                             {Value(Currency::fromRaw(10000))});
    ASSERT_EQ(rs.recordCount(), 2);
    // Nullability follows the NOT NULL declaration.
    EXPECT_FALSE(rs.fields()[0].nullable);
    EXPECT_TRUE(rs.fields()[1].nullable);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.value(0).text(), QStringLiteral("A"));
    rs.moveNext();
    EXPECT_TRUE(rs.value(1) == Value(Currency::fromRaw(25000)));

    // Aggregates have no declared type. Max(Data) returns stored text in the date shape and is
    // typed Date; count(*) returns an integer and is typed Integer.
    Recordset agg = db->query(QStringLiteral("SELECT Max(Data) AS Ostatnia, count(*) AS Ile, Sum(Kwota) FROM t"));
    EXPECT_EQ(agg.fields()[0].type, FieldType::Date);
    EXPECT_EQ(agg.value(0).dateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    EXPECT_EQ(agg.fields()[1].type, FieldType::Integer);
    // Field names are matched regardless of case.
    EXPECT_EQ(agg.value(QStringLiteral("ile")).integer(), 2);

    db::Statement st = db->prepare(QStringLiteral("SELECT Sum(Kwota) FROM t"));
    ASSERT_TRUE(st.step());
    // valueAs reads the undeclared sum as currency: 15000 + 25000 = 40000 ten-thousandths, which
    // is four whole units.
    EXPECT_TRUE(st.valueAs(0, FieldType::Currency) == Value(Currency::fromWhole(4)));
}

TEST_F(DbTest, StoredDateTextsReadAsDatesOnlyWhenTheyAreDates)
{
    db->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, d DATETIME)"));
    // Only a valid date in the stored form, or a bare valid date, becomes a date; 29 February
    // 2023, hour 24 and a 'T' separator stay text.
    const struct {
        const char *stored;
        Value expected;
    } cases[] = {
        {"2024-02-29 23:59:59", Value(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)))},
        {"0999-01-01 00:00:00", Value(QDateTime(QDate(999, 1, 1), QTime(0, 0)))},
        {"2024-03-01", Value(QDate(2024, 3, 1))},
        {"2023-02-29 00:00:00", Value(QStringLiteral("2023-02-29 00:00:00"))},  // no such day: kept as text
        {"2024-03-01 24:00:00", Value(QStringLiteral("2024-03-01 24:00:00"))},  // no such hour
        {"2024-03-01T10:00:00", Value(QStringLiteral("2024-03-01T10:00:00"))},  // not our form
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        db->execute(QStringLiteral("DELETE FROM t"));
        // Bound as text, so the DATETIME column holds exactly the given string.
        db->execute(QStringLiteral("INSERT INTO t (d) VALUES (?)"), {Value(QString::fromLatin1(c.stored))});
        const Value read = db->scalar(QStringLiteral("SELECT d FROM t"));
        EXPECT_EQ(read.kind(), c.expected.kind());
        EXPECT_TRUE(read == c.expected) << read.toDisplayString().toStdString();
    }
}

TEST_F(DbTest, StatementRunsAgainWithNewBindsAndCountsChanges)
{
    db->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER)"));
    db::Statement ins = db->prepare(QStringLiteral("INSERT INTO t (n) VALUES (?)"));
    for (int n : {7, 8, 9}) {
        ins.bind(1, n);
        EXPECT_EQ(ins.execute(), 1);
        // Row ids run 1, 2, 3 for n = 7, 8, 9.
        EXPECT_EQ(db->lastInsertRowId(), n - 6);
        // reset lets the same prepared statement run again with a new bind.
        ins.reset();
    }
    // n >= 8 matches 8 and 9, so two rows change and become 9 and 10.
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE t SET n = n + 1 WHERE n >= ?"), {8}), 2);
    EXPECT_EQ(db->changes(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Sum(n) FROM t")).integer(), 7 + 9 + 10);
    // There is no such row, so scalar gives null.
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT n FROM t WHERE id = ?"), {99}).isNull());
}

TEST_F(DbTest, MisuseAndSqlErrorsThrowWithSqliteDescription)
{
    db->exec(QStringLiteral("CREATE TABLE t (n INTEGER NOT NULL)"));
    // prepare refuses text that holds a second statement.
    EXPECT_THROW(db->prepare(QStringLiteral("SELECT 1; DELETE FROM t")), db::Error);
    // A parameter left without a value throws.
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {}), db::Error);
    try {
        db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {Value::null()});
        FAIL() << "NOT NULL not enforced";
    } catch (const db::Error &e) {
        // The message carries SQLite's own description of the constraint.
        EXPECT_TRUE(e.message().contains(QLatin1String("NOT NULL"))) << e.what();
    }
    EXPECT_THROW(db->query(QStringLiteral("SELECT nic FROM t")), db::Error);
}

TEST_F(DbTest, TableAndColumnExistIgnoreCase)
{
    db->exec(QStringLiteral("CREATE TABLE T_OKRES (Rok INTEGER, Miesiac TINYINT)"));
    EXPECT_TRUE(db->tableExists(QStringLiteral("t_okres")));
    EXPECT_FALSE(db->tableExists(QStringLiteral("T_OKRE")));
    EXPECT_TRUE(db->columnExists(QStringLiteral("T_Okres"), QStringLiteral("MIESIAC")));
    EXPECT_FALSE(db->columnExists(QStringLiteral("T_OKRES"), QStringLiteral("Dzien")));
    // A name holding quotes and SQL is looked up only as a name: it is not found, and T_OKRES
    // still exists afterwards.
    EXPECT_FALSE(db->columnExists(QStringLiteral("x\" ; DROP TABLE T_OKRES; --"), QStringLiteral("Rok")));
    EXPECT_TRUE(db->tableExists(QStringLiteral("T_OKRES")));
}

TEST_F(DbTest, ExportMakesAKeyedCopyWithTheRows)
{
    db->exec(QStringLiteral("CREATE TABLE t (Nazwa VARCHAR(20)); PRAGMA user_version = 7;"));
    db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {Value("Świętokrzyski")});
    // The target path and the key both hold a single quote, so export must quote them.
    const QString target = file(QStringLiteral("kopia 'a'.db"));
    const QString otherKey = QStringLiteral("in'ny");

    db->exportTo(target, otherKey);

    auto copy = db::Connection::open(target, otherKey);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT Nazwa FROM t")).text(), QStringLiteral("Świętokrzyski"));
    // user_version is carried into the copy.
    EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA user_version")).integer(), 7);
    // The copy opens with the new key only.
    EXPECT_THROW(db::Connection::open(target, Key), db::Error);
    // The source stays usable and the export name is free again.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM t")).integer(), 1);
    EXPECT_THROW(db->exportTo(target, otherKey), db::Error);  // never over an existing file
    // The refused second export left the first copy intact.
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM t")).integer(), 1);

    // A connection opened without the right to create files can still export.
    auto existing = db::Connection::open(db->path(), Key);
    const QString second = file(QStringLiteral("druga.db"));
    existing->exportTo(second, Key);
    EXPECT_EQ(db::Connection::open(second, Key)->scalar(QStringLiteral("SELECT count(*) FROM t")).integer(), 1);
}

TEST(DbOpen, RefusesWrongKeyForeignFilesAndMissingFiles)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.db"));
    // Passing true creates the file; the opens below omit it.
    db::Connection::open(good, Key, true)->exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
    const QString text = dir.filePath(QStringLiteral("text.db"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString missing = dir.filePath(QStringLiteral("missing.db"));

    // The cases are a good database with the wrong key, 4096 bytes of 'x', an empty file and a
    // missing path; each must fail with SQLite's description.
    struct Case {
        QString path;
        QString key;
        const char *description;
    } cases[] = {
        {good, QStringLiteral("VZ58KEMX"), "file is encrypted or is not a database"},
        {text, Key, "file is encrypted or is not a database"},
        {empty, Key, "file is encrypted or is not a database"},
        {missing, Key, "unable to open database file"},
    };
    for (const Case &c : cases) {
        try {
            db::Connection::open(c.path, c.key);
            ADD_FAILURE() << c.path.toStdString() << " opened";
        } catch (const db::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.description))) << e.what();
            // The key never appears in the error message.
            EXPECT_FALSE(e.message().contains(c.key)) << e.what();
        }
    }
    // Opening a missing path does not create it.
    EXPECT_FALSE(QFile::exists(missing));
    // The right key still opens the good file, whose table is empty.
    EXPECT_EQ(db::Connection::open(good, Key)->scalar(QStringLiteral("SELECT count(*) FROM t")).integer(), 0);
}

}  // namespace
