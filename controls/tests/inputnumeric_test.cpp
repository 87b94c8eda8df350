/*
 * Table tests for InputNumeric. Each ParseCase text goes through ParseNumber and is compared with
 * a Decimal read from a plain '.' text. FormatTest sets the shared zeros-only flag for each row
 * and checks FormatMoney or FormatByMode. The other tests check the digit counters, the locale
 * items and NzTrim.
 */
#include "controls/inputnumeric.h"

#include <gtest/gtest.h>

using namespace InputNumeric;

namespace {

// The locale's grouping separator; it is checked in LocaleItems and put in place of '_' in the
// expected formatted texts.
const QString kNbsp = QString(QChar(0x00A0));

// Expected numbers are written as plain decimal texts with '.'; "none" is no value.
Number expected(const char *text)
{
    if (QLatin1String(text) == QLatin1String("none"))
        return std::nullopt;
    return Decimal::parse(QString::fromLatin1(text));
}

struct ParseCase {
    const char *input;
    const char *result;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsTheTypedText)
{
    const ParseCase &c = GetParam();
    const Number n = ParseNumber(Value(QString::fromUtf8(c.input)));
    const Number want = expected(c.result);
    ASSERT_EQ(n.has_value(), want.has_value()) << c.input;
    if (want) {
        EXPECT_EQ(*n, *want) << c.input;
        // No trailing zeros in the fraction: the plain text is the shortest form.
        EXPECT_EQ(n->toString(), want->normalized().toString()) << c.input;
    }
}

// Any non-digit may be the point, and the last one is: "12,50 H" takes 'H' as the point, drops the
// ',' and the blank, and gives 1250. A '-' within the first three characters negates the number
// and skips the first character, so "12-" reads "2-" as -2, "1-5" reads "-5" as -0.5, and "5-" has
// no digit left. The longest digit text still fits, and one more gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, ParseNumberTest, ::testing::Values(
    ParseCase{"", "none"},
    ParseCase{"   ", "none"},
    ParseCase{"-", "none"},
    ParseCase{"abc", "none"},
    ParseCase{"0", "0"},
    ParseCase{"12", "12"},
    ParseCase{"12,", "12"},
    ParseCase{",5", "0.5"},
    ParseCase{"-12,5", "-12.5"},
    ParseCase{"1 234,56", "1234.56"},
    ParseCase{"1\u00a0234,56", "1234.56"},
    ParseCase{"1,234", "1.234"},
    ParseCase{"12.5", "12.5"},
    ParseCase{"12/5", "12.5"},
    ParseCase{"12-", "-2"},
    ParseCase{"1-5", "-0.5"},
    ParseCase{"5-", "none"},
    ParseCase{"12,50 H", "1250"},
    ParseCase{"12 H", "12"},
    ParseCase{"12,50", "12.5"},
    ParseCase{"  7  ", "7"},
    ParseCase{"-0", "0"},
    ParseCase{"79228162514264337593543950335", "79228162514264337593543950335"},
    ParseCase{"79228162514264337593543950336", "0"},
    ParseCase{"0000000000000000000000000000000000012", "12"}));

TEST(ParseNumber, NothingAndNumbers)
{
    EXPECT_FALSE(ParseNumber(Value()).has_value());
    EXPECT_FALSE(ParseNumber(Value::null()).has_value());
    // Numbers rather than texts come back equal to themselves, and an int64 value is read as a
    // Decimal too.
    const Decimal values[] = {Decimal(0), Decimal::fromParts(-125, 1), Decimal::fromParts(123456789, 4),
                              Decimal::fromParts(1250, 2)};
    for (const Decimal &d : values) {
        const Number n = ParseNumber(Value(d));
        ASSERT_TRUE(n.has_value()) << d.toString().toStdString();
        EXPECT_EQ(*n, d) << d.toString().toStdString();
    }
    EXPECT_EQ(ParseNumber(Value(std::int64_t(-42))), Decimal(-42));
}

TEST(PlainText, UsesTheLocaleSeparatorWithoutGrouping)
{
    EXPECT_EQ(PlainText(std::nullopt), QString());
    // The fraction loses its trailing zeros and the integer part is never grouped, so 2000 gets no
    // separator.
    EXPECT_EQ(PlainText(Decimal::fromParts(123450, 2)), QStringLiteral("1234,5"));
    EXPECT_EQ(PlainText(Decimal::fromParts(-5, 1)), QStringLiteral("-0,5"));
    EXPECT_EQ(PlainText(Decimal(2000)), QStringLiteral("2000"));
}

struct FormatCase {
    const char *input;  // a text as typed
    int decimalPart;
    int mode;           // 0 money, 1..3 modes
    const char *custom;
    bool zerosOnly;
    const char *result; // '_' stands for the locale's grouping separator
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    // The zeros-only flag is process-wide, so it is cleared after each row to keep it from
    // reaching the next test.
    void TearDown() override { SetZerosOnlyCustomFormat(false); }
};

TEST_P(FormatTest, GivesTheShownText)
{
    const FormatCase &c = GetParam();
    SetZerosOnlyCustomFormat(c.zerosOnly);
    const Value in{QString::fromUtf8(c.input)};
    const QString got = c.mode == 0 ? FormatMoney(in)
                                    : FormatByMode(in, c.decimalPart, c.mode, QString::fromUtf8(c.custom));
    QString want = QString::fromUtf8(c.result);
    want.replace(QLatin1Char('_'), kNbsp);
    EXPECT_EQ(got, want) << c.input << " mode " << c.mode << " d " << c.decimalPart;
}

// A money value that rounds to zero shows no minus ("-0,004" gives "0,00"). With decimalPart 0 and
// the flag off, the plain text comes back even for 12,7. The "#" pattern shows 0 as nothing,
// because its integer part drops a lone zero.
INSTANTIATE_TEST_SUITE_P(Modes, FormatTest, ::testing::Values(
    // money: halves away from zero, grouping, no value shows 0,00
    FormatCase{"", 2, 0, "", false, "0,00"},
    FormatCase{"2,345", 2, 0, "", false, "2,35"},
    FormatCase{"-2,345", 2, 0, "", false, "-2,35"},
    FormatCase{"2,344", 2, 0, "", false, "2,34"},
    FormatCase{"1234,5", 2, 0, "", false, "1_234,50"},
    FormatCase{"1234567,891", 2, 0, "", false, "1_234_567,89"},
    FormatCase{"0,5", 2, 0, "", false, "0,50"},
    FormatCase{"-0,004", 2, 0, "", false, "0,00"},
    // decimalPart 0 and the flag off: the bare number, whatever the mode or pattern
    FormatCase{"2024", 0, 1, "", false, "2024"},
    FormatCase{"1234567", 0, 2, "", false, "1234567"},
    FormatCase{"123456789012", 0, 3, "############", false, "123456789012"},
    FormatCase{"", 0, 3, "############", false, ""},
    FormatCase{"12,7", 0, 1, "", false, "12,7"},
    // the flag on: the custom pattern even with decimalPart 0
    FormatCase{"0012", 0, 3, "000", true, "012"},
    FormatCase{"5", 0, 3, "0000", true, "0005"},
    // mode 1: decimals without grouping
    FormatCase{"1234,5", 2, 1, "", false, "1234,50"},
    FormatCase{"1234,5", 1, 1, "", false, "1234,5"},
    FormatCase{"1,23456", 3, 1, "", false, "1,235"},
    FormatCase{"0", 3, 1, "", false, "0,000"},
    // mode 2 and unknown modes: grouping
    FormatCase{"1234,56", 1, 2, "", false, "1_234,6"},
    FormatCase{"1234567,5", 3, 2, "", false, "1_234_567,500"},
    FormatCase{"1234,5", 2, 7, "", false, "1_234,50"},
    // mode 3 with decimals
    FormatCase{"1234,567", 2, 3, "#,##0.00", false, "1_234,57"},
    FormatCase{"12,5", 2, 3, "0.0#", false, "12,5"},
    FormatCase{"12,345", 2, 3, "0.0#", false, "12,35"},
    FormatCase{"0", 2, 3, "#", false, ""},
    FormatCase{"7", 2, 3, "#.00 zł", false, "7,00 zł"},
    // no value under a pattern shows nothing
    FormatCase{"", 2, 1, "", false, ""}));

struct CountCase {
    const char *text;
    int integerDigits;
    int decimals;  // with ","
    int commas;
};

TEST(DigitCounters, Table)
{
    // Integer digits stop at the first character that is neither a digit nor '-', so "1 234"
    // counts 1 and "--12" counts 2. Decimals follow the last comma, so "1,2,34" counts 2 and
    // "12,50 H" counts only the digits.
    const CountCase cases[] = {
        {"", 0, 0, 0},
        {"-123,45", 3, 2, 1},
        {"1 234", 1, 0, 0},
        {"--12", 2, 0, 0},
        {"12,345", 2, 3, 1},
        {"12,", 2, 0, 1},
        {"12,50 H", 2, 2, 1},
        {"1250", 4, 0, 0},
        {"1,2,34", 1, 2, 2},
        {",5", 0, 1, 1},
    };
    for (const CountCase &c : cases) {
        const QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(CountIntegerDigits(t), c.integerDigits) << c.text;
        EXPECT_EQ(CountDecimals(t, QStringLiteral(",")), c.decimals) << c.text;
        EXPECT_EQ(CountChar(t, QLatin1Char(',')), c.commas) << c.text;
    }
    // With an empty separator there is no separator to find, so the count is 0.
    EXPECT_EQ(CountDecimals(QStringLiteral("12,5"), QString()), 0);
}

TEST(LocaleItems, PolishSeparatorsAndTheIndexTable)
{
    const LocaleItems items = GetLocaleInfoAll();
    EXPECT_EQ(items.decimalSeparator, QStringLiteral(","));
    EXPECT_EQ(items.monThousandSeparator, kNbsp);
    EXPECT_EQ(items.dateSeparator, QStringLiteral("."));
    // Items 3 and 5 both give the decimal separator and item 4 the currency symbol; any index
    // outside the table gives no value.
    EXPECT_EQ(GetLocaleItem(3), std::optional<QString>(QStringLiteral(",")));
    EXPECT_EQ(GetLocaleItem(5), GetLocaleItem(3));
    EXPECT_EQ(GetLocaleItem(2), std::optional<QString>(QStringLiteral(".")));
    EXPECT_EQ(GetLocaleItem(4), std::optional<QString>(items.currencySymbol));
    EXPECT_FALSE(GetLocaleItem(6).has_value());
    EXPECT_FALSE(GetLocaleItem(-1).has_value());
}

TEST(NzTrim, NothingNumbersAndTexts)
{
    EXPECT_EQ(NzTrim(Value()), QString());
    EXPECT_EQ(NzTrim(Value::null()), QString());
    EXPECT_EQ(NzTrim(Value(QStringLiteral("  12,5 "))), QStringLiteral("12,5"));
    // A number comes back as its plain text with the locale's separator, the same text PlainText
    // gives.
    EXPECT_EQ(NzTrim(Value(Decimal::fromParts(1250, 2))), QStringLiteral("12,5"));
}

}  // namespace
