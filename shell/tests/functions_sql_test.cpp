/*
 * Table tests of the SQL literal builders and value converters. SQLStr, SQLData and SQLDec turn a
 * Value into text for an SQL statement, while NzStr, NzDec and the OrNull family normalise values.
 * FormatKwota formats amounts, and BoolToTN and TNToByte map yes/no flags. Most tables end by
 * checking that Error.Log stayed empty; the failure test counts the log lines each routine left.
 */
#include "shell/functions_sql.h"

#include "testsupport/tempdatafolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Functions;

namespace {

Decimal dec(const char *text)
{
    // .value() throws if the text does not parse, so a bad literal in a table fails loudly.
    return Decimal::parse(QString::fromLatin1(text)).value();
}

QString nuls(int n)
{
    // A run of n NUL characters, used to probe which texts count as empty.
    return QString(n, QChar(0));
}

// One fixed afternoon timestamp, shared by the SQLStr, SQLData and DateOrNull tables.
const QDateTime kAfternoon(QDate(2024, 3, 5), QTime(14, 7, 9));

// Every case runs in its own data folder so that the error log can be read back.
class FunctionsSql : public ::testing::Test {
protected:
    QString log() const
    {
        QFile f(home.file(QStringLiteral("Error.Log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    testsupport::TempDataFolder home;
};

struct TextCase {
    Value in;
    QString out;
};

TEST_F(FunctionsSql, SQLStrTable)
{
    // Null, empty, blank-only texts and up to 1000 NULs give a bare NULL, while 1001 NULs are
    // quoted like any text. A text that trims to "null" in any letter case is written bare after
    // trimming. Single quotes are doubled, and numbers, dates and booleans are quoted in their
    // text form, with a decimal comma and True.
    const TextCase cases[] = {
        {Value::null(), "NULL"},
        {Value(), "NULL"},
        {Value(QString()), "NULL"},
        {Value("   "), "NULL"},
        {Value(nuls(1)), "NULL"},
        {Value(nuls(1000)), "NULL"},
        {Value(nuls(1001)), "'" + nuls(1001) + "'"},  // past the limit: an ordinary text
        {Value(" null "), "null"},
        {Value("NuLL"), "NuLL"},
        {Value(" ab "), "'ab'"},
        {Value("\tab\t"), "'\tab\t'"},  // only blanks are trimmed
        {Value("O'Brien"), "'O''Brien'"},
        {Value("'''"), "''''''''"},
        {Value("a" + nuls(1) + "b"), "'a" + nuls(1) + "b'"},
        {Value(dec("12.5")), "'12,5'"},
        {Value(-3), "'-3'"},
        {Value(QDate(2024, 3, 5)), "'2024-03-05'"},
        {Value(kAfternoon), "'2024-03-05 14:07:09'"},
        {Value(true), "'True'"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(SQLStr(c.in), c.out) << qPrintable(c.out);
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(FunctionsSql, SQLDataTable)
{
    struct Case {
        Value in;
        QString dateOnly;
        QString withTime;
    };
    // Plain dates up to 1900-01-01 and day numbers up to 2 give null, but the same days with a
    // time are kept. Results are wrapped in # and have two spaces before the time. A fraction is a
    // time of day: 3.5 is day 3 (1900-01-02) plus half a day, which gives 12:00:00. Texts are
    // trimmed and read in the dotted or ISO form.
    const Case cases[] = {
        {Value::null(), "null", "null"},
        {Value(), "null", "null"},
        {Value(QDate(1899, 12, 30)), "null", "null"},
        {Value(QDate(1900, 1, 1)), "null", "null"},
        {Value(0), "null", "null"},
        {Value(2), "null", "null"},
        {Value(dec("2.0")), "null", "null"},
        {Value(QDateTime(QDate(1900, 1, 1), QTime(0, 0, 1))), "#1900-01-01#", "#1900-01-01  00:00:01#"},
        {Value(QDateTime(QDate(1899, 12, 30), QTime(12, 0))), "#1899-12-30#", "#1899-12-30  12:00:00#"},
        {Value(kAfternoon), "#2024-03-05#", "#2024-03-05  14:07:09#"},
        {Value(QDateTime(QDate(2024, 3, 5), QTime(23, 0))), "#2024-03-05#", "#2024-03-05  23:00:00#"},
        {Value(QDate(2024, 2, 29)), "#2024-02-29#", "#2024-02-29  00:00:00#"},
        {Value(45356), "#2024-03-05#", "#2024-03-05  00:00:00#"},  // a day number
        {Value(dec("3.5")), "#1900-01-02#", "#1900-01-02  12:00:00#"},
        {Value("05.03.2024"), "#2024-03-05#", "#2024-03-05  00:00:00#"},
        {Value(" 2024-03-05 14:07:09 "), "#2024-03-05#", "#2024-03-05  14:07:09#"},
        {Value("1900-01-01"), "null", "null"},
    };
    for (const Case &c : cases) {
        // dateOnly goes in by reference, and each mode checks that it comes back unchanged.
        bool dateOnly = true;
        EXPECT_EQ(SQLData(c.in, dateOnly), c.dateOnly) << qPrintable(c.withTime);
        EXPECT_TRUE(dateOnly);
        dateOnly = false;
        EXPECT_EQ(SQLData(c.in, dateOnly), c.withTime) << qPrintable(c.withTime);
        EXPECT_FALSE(dateOnly);
    }
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(FunctionsSql, SQLDecTable)
{
    // Null gives "Null", but an empty Value or an empty text gives 0. Booleans give 1 and 0, and a
    // decimal comma in a text becomes a point. Currency::fromRaw counts ten-thousandths, so raw
    // 125000 is 12.5.
    const TextCase cases[] = {
        {Value::null(), "Null"},
        {Value(true), "1"},
        {Value(false), "0"},
        {Value(), "0"},
        {Value(QString()), "0"},
        {Value(dec("12.5")), "12.5"},
        {Value(dec("-0.0001")), "-0.0001"},
        {Value(Currency::fromRaw(125000)), "12.5"},
        {Value(1234567), "1234567"},
        {Value("12,5"), "12.5"},
        {Value("-7"), "-7"},
        {Value(" 3,25 "), "3.25"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(SQLDec(c.in), c.out) << qPrintable(c.out);
    EXPECT_TRUE(log().isEmpty());
}

// Anything that would put other text than a literal into SQL is refused and logged
// under the routine's name.
TEST_F(FunctionsSql, LiteralFailuresAreLoggedAndGiveTheEmptyText)
{
    bool dateOnly = false;
    // Refused inputs include a text with extra SQL, several commas, letters, a date, a text with
    // #, an empty text for SQLData and missing values. Each gives the empty text, and the log
    // counts (5, 3 and 1) match the calls above to each routine.
    EXPECT_EQ(SQLDec(Value("1 OR 1=1")), QString());
    EXPECT_EQ(SQLDec(Value("1,2,3")), QString());
    EXPECT_EQ(SQLDec(Value("abc")), QString());
    EXPECT_EQ(SQLDec(Value(QDate(2024, 3, 5))), QString());  // 2024-03-05 would subtract
    EXPECT_EQ(SQLData(Value("abc#"), dateOnly), QString());
    EXPECT_EQ(SQLData(Value(QString()), dateOnly), QString());
    EXPECT_EQ(SQLStr(Value::missing()), QString());
    EXPECT_EQ(SQLData(Value::missing(), dateOnly), QString());
    EXPECT_EQ(SQLDec(Value::missing()), QString());

    const QString text = log();
    EXPECT_EQ(text.count(QStringLiteral("[Duzedaviva.functions.SQLDec] [13] :: ")), 5);
    EXPECT_EQ(text.count(QStringLiteral("[Duzedaviva.functions.SQLData] [13] :: ")), 3);
    EXPECT_EQ(text.count(QStringLiteral("[Duzedaviva.functions.SQLStr] [13] :: ")), 1);
    // The refused text itself is not copied into the log.
    EXPECT_FALSE(text.contains(QStringLiteral("OR 1=1")));
}

TEST_F(FunctionsSql, NzStrTable)
{
    // With no argument NzStr gives the empty text.
    EXPECT_EQ(NzStr(), QString());
    // Trailing NULs are dropped, a NUL inside the text becomes a space and only blanks are
    // trimmed, so a tab before the final blank stays. Decimals lose their trailing zeros and use a
    // comma, and false gives "False".
    const TextCase cases[] = {
        {Value::missing(), ""},
        {Value::null(), ""},
        {Value(), ""},
        {Value(nuls(5)), ""},
        {Value("a" + nuls(1) + "b"), "a b"},
        {Value("abc" + nuls(20)), "abc"},
        {Value("  x y \t "), "x y \t"},
        {Value(dec("-12.50")), "-12,5"},
        {Value(QDate(2024, 3, 5)), "2024-03-05"},
        {Value(false), "False"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(NzStr(c.in), c.out) << qPrintable(c.out);
}

TEST_F(FunctionsSql, NzDecTable)
{
    struct Case {
        Value in;
        const char *number;  // nullptr: the empty Value
    };
    // Texts are read first by the locale, with a decimal comma and non-breaking-space grouping,
    // and after that by a fallback. The fallback gives these worked outcomes: "1 234" gives 1.234,
    // "12abc" gives 12, "a1b2" gives 1.2 and "--5" gives -0.5. true gives -1, and 1900-01-01 18:00
    // is day 2 plus 0.75, which gives 2.75. Too many digits give 0, and a text with no digits
    // gives the empty Value.
    const Case cases[] = {
        {Value::missing(), "0"},
        {Value::null(), "0"},
        {Value(), "0"},
        {Value(QString()), "0"},
        {Value("   "), "0"},
        {Value(nuls(3)), "0"},
        {Value(42), "42"},
        {Value(Currency::fromRaw(-125)), "-0.0125"},
        {Value(true), "-1"},
        {Value(false), "0"},
        {Value(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), "2.75"},
        {Value("12,5"), "12.5"},                                // the locale's decimal comma
        {Value(" -3,25 "), "-3.25"},
        {Value(QStringLiteral("1\u00a0234,5")), "1234.5"},     // the locale's own grouping
        {Value("12.50"), "12.5"},                               // fallback from here on
        {Value("-7.5"), "-7.5"},
        {Value("1.234,56"), "1234.56"},
        {Value("1 234"), "1.234"},
        {Value("12abc"), "12"},
        {Value("a1b2"), "1.2"},
        {Value("--5"), "-0.5"},
        {Value("1234567890123456789012345678901234567890"), "0"},  // too many digits
        {Value("abc"), nullptr},
        {Value("-"), nullptr},
    };
    for (const Case &c : cases) {
        const Value n = NzDec(c.in);
        if (!c.number) {
            EXPECT_TRUE(n.isEmpty()) << qPrintable(c.in.toDisplayString());
            continue;
        }
        ASSERT_EQ(n.kind(), Value::Kind::Decimal) << qPrintable(c.in.toDisplayString());
        EXPECT_EQ(n.decimal(), dec(c.number)) << qPrintable(c.in.toDisplayString());
    }
    // NzDec with no argument gives a default-constructed Decimal.
    EXPECT_EQ(NzDec().decimal(), Decimal());
}

TEST_F(FunctionsSql, OrNullConversions)
{
    // StrOrNull gives null for blank or null input. Otherwise it trims blanks and drops a trailing
    // NUL.
    EXPECT_TRUE(StrOrNull(Value("  ")).isNull());
    EXPECT_TRUE(StrOrNull(Value::null()).isNull());
    EXPECT_EQ(StrOrNull(Value(" a" + nuls(1))), Value("a"));

    // Zero at any scale, non-numbers and null all give null from DecOrNull.
    EXPECT_TRUE(DecOrNull(Value(0)).isNull());
    EXPECT_TRUE(DecOrNull(Value(dec("0.000"))).isNull());
    EXPECT_TRUE(DecOrNull(Value("abc")).isNull());
    EXPECT_TRUE(DecOrNull(Value::null()).isNull());
    EXPECT_EQ(DecOrNull(Value("-0,5")), Value(dec("-0.5")));
    // The empty Value that NzDec gives for a non-number is written by SQLDec as 0.
    EXPECT_EQ(SQLDec(NzDec(Value("abc"))), QStringLiteral("0"));

    const Value afternoon(kAfternoon);
    EXPECT_EQ(DateOrNull(afternoon), afternoon);
    // Date texts in the dotted or ISO form are parsed, and the time is kept when present.
    EXPECT_EQ(DateOrNull(Value("5.03.2024")), Value(QDate(2024, 3, 5)));
    EXPECT_EQ(DateOrNull(Value("2024-03-05 14:07:09")), afternoon);
    // An impossible calendar day gives null. Unlike SQLData, a day number is not read as a date.
    EXPECT_TRUE(DateOrNull(Value("2024-02-30")).isNull());
    EXPECT_TRUE(DateOrNull(Value(45356)).isNull());
    EXPECT_TRUE(DateOrNull(Value(QString())).isNull());
    EXPECT_TRUE(DateOrNull(Value()).isNull());
    EXPECT_TRUE(DateOrNull(Value::null()).isNull());
}

TEST_F(FunctionsSql, FormatKwotaGroupsWithThePolishSeparator)
{
    // Thousands are grouped with a non-breaking space, U+00A0.
    const QString g(QChar(0x00a0));
    // Amounts get two decimals rounded half to even: raw 50 (0.005) gives 0,00 and raw 150 (0.015)
    // gives 0,02, while raw 1234567891 is 123456.7891, which gives 123 456,79. Null gives 0,00.
    const TextCase cases[] = {
        {Value(Currency::fromRaw(0)), "0,00"},
        {Value(Currency::fromRaw(50)), "0,00"},        // 0.005: half to even
        {Value(Currency::fromRaw(150)), "0,02"},
        {Value(Currency::fromRaw(1234567891)), "123" + g + "456,79"},
        {Value(Currency::fromRaw(-10000000)), "-1" + g + "000,00"},
        {Value(Currency::fromRaw(9990000)), "999,00"},
        {Value(dec("1234567.5")), "1" + g + "234" + g + "567,50"},
        {Value::null(), "0,00"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(FormatKwota(c.in), c.out) << qPrintable(c.out);
}

TEST_F(FunctionsSql, YesNoFlags)
{
    // Only 0 and 1 map to N and T; any other number and null give the empty text.
    const TextCase toTN[] = {
        {Value(0), "N"}, {Value(1), "T"}, {Value(2), ""}, {Value(-1), ""}, {Value::null(), ""},
    };
    for (const TextCase &c : toTN)
        EXPECT_EQ(BoolToTN(c.in), c.out) << qPrintable(c.in.toDisplayString());

    struct Case {
        Value in;
        int flag;
    };
    // Only an upper-case T, after trimming, gives 1. Lower-case, doubled or empty input gives 0.
    const Case toByte[] = {
        {Value(" T "), 1}, {Value("T"), 1}, {Value("t"), 0}, {Value("N"), 0},
        {Value(QString()), 0}, {Value::null(), 0}, {Value("TT"), 0},
    };
    for (const Case &c : toByte)
        EXPECT_EQ(TNToByte(c.in), c.flag) << qPrintable(c.in.toDisplayString());
}

}  // namespace
