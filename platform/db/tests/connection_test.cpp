#include "dbtestutil.h"
#include <QFile>

using dbtest::DbTest;
using dbtest::Key;

namespace {

struct StorageCase {
    const char *declared;
    Value in;
    Value out;              // as read back
    const char *stored;     // CAST(column AS TEXT); nullptr for NULL
    FieldType type;
    int size;
};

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
    {"DATETIME", Value(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))),
     Value(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))), "2024-02-29 13:45:07", FieldType::Date, 0},
    {"DATE", Value(QDate(1899, 12, 30)), Value(QDate(1899, 12, 30)), "1899-12-30 00:00:00", FieldType::Date, 0},
    {"BIT", Value(true), Value(true), "1", FieldType::Boolean, 0},
    {"YESNO", Value(false), Value(false), "0", FieldType::Boolean, 0},
};

class StorageTest : public DbTest, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(StorageTest, RoundTripKeepsKindValueStoredFormAndField)
{
    const StorageCase &c = GetParam();
    db->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, c %1)").arg(QLatin1String(c.declared)));
    db->execute(QStringLiteral("INSERT INTO t (c) VALUES (?)"), {c.in});

    const Value read = db->scalar(QStringLiteral("SELECT c FROM t"));
    EXPECT_EQ(read.kind(), c.out.kind()) << c.declared;
    EXPECT_TRUE(read == c.out) << c.declared << ": " << read.toDisplayString().toStdString();

    db::Statement raw = db->prepare(QStringLiteral("SELECT typeof(c), CAST(c AS TEXT) FROM t"));
    ASSERT_TRUE(raw.step());
    const bool asText = c.type == FieldType::Text || c.type == FieldType::Date;
    EXPECT_EQ(raw.valueAs(0, FieldType::Text).text(),
              QLatin1String(!c.stored ? "null" : asText ? "text" : "integer")) << c.declared;
    const Value stored = raw.valueAs(1, FieldType::Text);
    if (c.stored)
        EXPECT_EQ(stored.text(), QString::fromUtf8(c.stored)) << c.declared;
    else
        EXPECT_TRUE(stored.isNull()) << c.declared;

    Recordset rs = db->query(QStringLiteral("SELECT c FROM t"));
    ASSERT_EQ(rs.fieldCount(), 1);
    EXPECT_EQ(rs.fields()[0].type, c.type) << c.declared;
    EXPECT_EQ(rs.fields()[0].size, c.size) << c.declared;
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_TRUE(rs.value(QStringLiteral("C")) == c.out) << c.declared;
}

INSTANTIATE_TEST_SUITE_P(Conventions, StorageTest, ::testing::ValuesIn(kStorage));

TEST_F(DbTest, QueryGivesRowsInOrderAndTypesExpressionColumnsByTheirValues)
{
    db->exec(QStringLiteral("CREATE TABLE t (Kod VARCHAR(5) NOT NULL, Kwota CURRENCY, Data DATETIME);"
                            "INSERT INTO t VALUES ('A', 15000, '2024-01-31 00:00:00');"
                            "INSERT INTO t VALUES ('B', 25000, '2024-03-01 10:00:00');"));
    Recordset rs = db->query(QStringLiteral("SELECT Kod, Kwota FROM t WHERE Kwota > ? ORDER BY Kod"),
                             {Value(Currency::fromRaw(10000))});
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_FALSE(rs.fields()[0].nullable);
    EXPECT_TRUE(rs.fields()[1].nullable);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.value(0).text(), QStringLiteral("A"));
    rs.moveNext();
    EXPECT_TRUE(rs.value(1) == Value(Currency::fromRaw(25000)));

    Recordset agg = db->query(QStringLiteral("SELECT Max(Data) AS Ostatnia, count(*) AS Ile, Sum(Kwota) FROM t"));
    EXPECT_EQ(agg.fields()[0].type, FieldType::Date);
    EXPECT_EQ(agg.value(0).dateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    EXPECT_EQ(agg.fields()[1].type, FieldType::Integer);
    EXPECT_EQ(agg.value(QStringLiteral("ile")).integer(), 2);

    db::Statement st = db->prepare(QStringLiteral("SELECT Sum(Kwota) FROM t"));
    ASSERT_TRUE(st.step());
    EXPECT_TRUE(st.valueAs(0, FieldType::Currency) == Value(Currency::fromWhole(4)));
}

TEST_F(DbTest, StoredDateTextsReadAsDatesOnlyWhenTheyAreDates)
{
    db->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, d DATETIME)"));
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
        EXPECT_EQ(db->lastInsertRowId(), n - 6);
        ins.reset();
    }
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE t SET n = n + 1 WHERE n >= ?"), {8}), 2);
    EXPECT_EQ(db->changes(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Sum(n) FROM t")).integer(), 7 + 9 + 10);
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT n FROM t WHERE id = ?"), {99}).isNull());
}

TEST_F(DbTest, MisuseAndSqlErrorsThrowWithSqliteDescription)
{
    db->exec(QStringLiteral("CREATE TABLE t (n INTEGER NOT NULL)"));
    EXPECT_THROW(db->prepare(QStringLiteral("SELECT 1; DELETE FROM t")), db::Error);
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {}), db::Error);
    try {
        db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {Value::null()});
        FAIL() << "NOT NULL not enforced";
    } catch (const db::Error &e) {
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
    EXPECT_FALSE(db->columnExists(QStringLiteral("x\" ; DROP TABLE T_OKRES; --"), QStringLiteral("Rok")));
    EXPECT_TRUE(db->tableExists(QStringLiteral("T_OKRES")));
}

TEST_F(DbTest, ExportMakesAKeyedCopyWithTheRows)
{
    db->exec(QStringLiteral("CREATE TABLE t (Nazwa VARCHAR(20)); PRAGMA user_version = 7;"));
    db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {Value("Świętokrzyski")});
    const QString target = file(QStringLiteral("kopia 'a'.db"));
    const QString otherKey = QStringLiteral("in'ny");

    db->exportTo(target, otherKey);

    auto copy = db::Connection::open(target, otherKey);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT Nazwa FROM t")).text(), QStringLiteral("Świętokrzyski"));
    EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA user_version")).integer(), 7);
    EXPECT_THROW(db::Connection::open(target, Key), db::Error);
    // The source stays usable and the export name is free again.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM t")).integer(), 1);
    EXPECT_THROW(db->exportTo(target, otherKey), db::Error);  // never over an existing file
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
            EXPECT_FALSE(e.message().contains(c.key)) << e.what();
        }
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(db::Connection::open(good, Key)->scalar(QStringLiteral("SELECT count(*) FROM t")).integer(), 0);
}

}  // namespace
