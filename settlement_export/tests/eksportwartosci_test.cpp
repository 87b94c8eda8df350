/*
 * Table-driven checks of the eksport value formatters that build the message fields. Amounts come
 * out with two decimals, a point separator, halves rounded to even and no negative zero. Texts are
 * trimmed with NUL turned into a space, and dates come only from date-time values. Year-month
 * strings become "YYYY-MM", and the first day of a month needs both a year and a month.
 */
#include "platform/value/currency.h"
#include "settlement_export/eksportwartosci.h"
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Dereferences the parse result, so it is only called with texts that parse as currency.
Value money(const char *text)
{
    return Value(*Currency::parse(QString::fromLatin1(text)));
}

TEST(EksportWartosci, AmountsHaveTwoDecimalsAndAPoint)
{
    const std::pair<Value, const char *> cases[] = {
        {money("12.5"), "12.50"},
        {money("0"), "0.00"},
        {Value::null(), "0.00"},
        {Value(), "0.00"},
        {money("-3"), "-3.00"},
        {money("-0.05"), "-0.05"},
        {money("1234567.891"), "1234567.89"},
        {money("0.125"), "0.12"},  // halves to even, as the amounts are stored
        {money("0.135"), "0.14"},
        {Value(QStringLiteral("12,5")), "12.50"},
        {Value(7), "7.00"},
        {Value(Decimal::fromParts(-5, 3)), "0.00"},  // never a negative zero
    };
    // The streamed display text names the failing case in the test output.
    for (const auto &[v, expected] : cases)
        EXPECT_EQ(eksport::amount(v), QString::fromLatin1(expected)) << v.toDisplayString().toStdString();
}

TEST(EksportWartosci, TextsDatesAndMonths)
{
    const std::pair<Value, const char *> texts[] = {
        {Value(QStringLiteral("  ABC  ")), "ABC"},
        {Value(QStringLiteral("A") + QChar(0) + QStringLiteral("B")), "A B"},
        {Value(QStringLiteral("bez zmian")), "bez zmian"},
        {Value(42), "42"},
        {Value(Decimal::fromParts(70000, 4)), "7"},
        {Value(Decimal::fromParts(-15, 1)), "-1.5"},
        {Value::null(), ""},
    };
    // The expected text is decoded as UTF-8 here, unlike the Latin-1 amounts above.
    for (const auto &[v, expected] : texts)
        EXPECT_EQ(eksport::text(v), QString::fromUtf8(expected)) << expected;

    EXPECT_EQ(eksport::date(Value(QDateTime(QDate(2008, 3, 5), QTime(13, 4)))), "2008-03-05");
    EXPECT_EQ(eksport::date(Value::null()), "");
    // A string in date form still gives an empty result, because only a date-time value is read as
    // a date.
    EXPECT_EQ(eksport::date(Value(QStringLiteral("2008-03-05"))), "");  // only a date is a date

    EXPECT_EQ(eksport::yearMonth(Value(QStringLiteral("200709"))), "2007-09");
    EXPECT_EQ(eksport::yearMonth(Value(QStringLiteral(" 200803 "))), "2008-03");
    EXPECT_EQ(eksport::yearMonth(Value::null()), "");

    EXPECT_EQ(eksport::firstDayOf(Value(QStringLiteral("2008")), Value(QStringLiteral("3"))), QDate(2008, 3, 1));
    // A null month gives an invalid date rather than falling back to January.
    EXPECT_FALSE(eksport::firstDayOf(Value(QStringLiteral("2008")), Value::null()).isValid());
}

}  // namespace
