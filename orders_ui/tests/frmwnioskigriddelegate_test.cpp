/*
 * Checks the text the order grid delegate gives for each column format, one value per case.
 * Amounts get a non-breaking thousands space, a comma and "zł", dates drop their time, a zero
 * count shows as blank, and null gives an empty string.
 */
#include "orders_ui/frmwnioskigriddelegate.h"
#include "platform/value/currency.h"
#include <gtest/gtest.h>

namespace {

using Fmt = frmWnioskiGridDelegate::Format;

TEST(OrderGridFormat, ShowsEachKindOfColumn)
{
    const struct Case {
        Fmt format;
        Value value;
        QString expected;
    } cases[] = {
        {Fmt::Kwota, Value(*Currency::parse(QStringLiteral("1234.5"))), QStringLiteral("1\u00a0234,50 zł")},
        {Fmt::Kwota, Value(*Currency::parse(QStringLiteral("0"))), QStringLiteral("0,00 zł")},
        {Fmt::Kwota, Value::null(), QString()},
        {Fmt::Data, Value(QDateTime(QDate(2009, 3, 7), QTime(13, 5))), QStringLiteral("2009-03-07")},
        {Fmt::Data, Value::null(), QString()},
        {Fmt::IloscBezZera, Value(0), QString()},
        {Fmt::IloscBezZera, Value(12), QStringLiteral("12")},
        {Fmt::Tekst, Value(QStringLiteral("X")), QStringLiteral("X")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(frmWnioskiGridDelegate::text(c.format, c.value), c.expected) << c.expected.toStdString();
}

}  // namespace
