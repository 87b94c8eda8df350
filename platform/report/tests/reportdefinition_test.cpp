/*
 * Tests the definition parser, the loading of definition files and the value formatters. Each
 * malformed definition in a table must be refused, with no definition returned and an error that
 * contains a given fragment. An oversized file must fail to load, and a missing file must fail to
 * open. Declared parameters must keep their written order and be matched by exact name only. The
 * money and other formats are checked against worked values.
 */
#include "platform/report/report.h"
#include "platform/report/reportdefinition.h"
#include "platform/report/reportformat.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Puts the declaration of parameter {?Okres} and a group on field G before the bands, so each case
// differs from a good definition by one fault; UndeclaredParameter uses {?Inny} and UnknownGroup
// uses X, which are not declared here.
QByteArray wrap(const char *bands)
{
    return QByteArray("<report><parameter name=\"{?Okres}\"/><group field=\"G\"/>") + bands + "</report>";
}

// name becomes the test's name through the lambda in the instantiation; messagePart is a UTF-8
// fragment that must occur somewhere in the error, so the words around it may change.
struct BadDefinition {
    const char *name;
    QByteArray xml;
    const char *messagePart;
};

class DefinitionFaults : public ::testing::TestWithParam<BadDefinition> {};

// parse must fail in both ways at once: it returns no definition and it fills the error text.
TEST_P(DefinitionFaults, AreRefusedWithTheirReason)
{
    QString error;
    const auto def = report::Definition::parse(GetParam().xml, &error);
    EXPECT_FALSE(def.has_value());
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().messagePart))) << error.toStdString();
}

// The last three cases build their XML without wrap: a bad paper code, an internal DTD declaring
// an entity, and cut-off XML; the last two expect the same general error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionFaults,
    ::testing::Values(
        BadDefinition{"UnknownElement", wrap("<band type=\"detail\" height=\"5\"><formula x=\"0\"/></band>"),
                      "nieznany element <formula>"},
        BadDefinition{"UnknownTopElement", wrap("<script/><band type=\"detail\" height=\"5\"/>"), "nieznany element <script>"},
        BadDefinition{"UnknownBand", wrap("<band type=\"summary\" height=\"5\"/>"), "nieznany rodzaj sekcji"},
        BadDefinition{"MissingHeight", wrap("<band type=\"detail\"/>"), "brak atrybutu \"height\""},
        BadDefinition{"BadNumber", wrap("<band type=\"detail\" height=\"abc\"/>"), "nieprawidłowa wartość"},
        BadDefinition{"NoDetail", wrap("<band type=\"reportHeader\" height=\"5\"/>"), "brak sekcji szczegółów"},
        BadDefinition{"SumOutsideFooter",
                      wrap("<band type=\"detail\" height=\"5\"><sum field=\"K\" x=\"0\" y=\"0\" w=\"9\" h=\"5\"/></band>"),
                      "suma może stać tylko"},
        BadDefinition{"UndeclaredParameter",
                      wrap("<band type=\"detail\" height=\"5\"><param name=\"{?Inny}\" x=\"0\" y=\"0\" w=\"9\" h=\"5\"/></band>"),
                      "nie został zadeklarowany"},
        BadDefinition{"UnknownGroup", wrap("<band type=\"groupFooter\" group=\"X\" height=\"5\"/><band type=\"detail\" height=\"5\"/>"),
                      "nieznanej grupy"},
        BadDefinition{"TwoDetails", wrap("<band type=\"detail\" height=\"5\"/><band type=\"detail\" height=\"5\"/>"),
                      "występuje dwa razy"},
        BadDefinition{"UnknownPaper", "<report paper=\"999\"><band type=\"detail\" height=\"5\"/></report>", "rozmiar papieru"},
        BadDefinition{"Doctype",
                      "<?xml version=\"1.0\"?><!DOCTYPE report [<!ENTITY x \"y\">]><report><band type=\"detail\" height=\"5\"/></report>",
                      "Błąd w definicji wydruku"},
        BadDefinition{"NotXml", "<report><band", "Błąd w definicji wydruku"}),
    [](const auto &info) { return std::string(info.param.name); });

// The file holds a valid definition followed by MaxBytes spaces, so it is longer than MaxBytes by
// the length of the XML; only its size sets it apart from a good definition.
TEST(ReportDefinition, OversizedFileIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.clr"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wrap("<band type=\"detail\" height=\"5\"/>"));
    f.write(QByteArray(int(report::Definition::MaxBytes), ' '));
    f.close();
    QString error;
    EXPECT_FALSE(report::Definition::load(path, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("zbyt duży"))) << error.toStdString();
}

// A failed open names the path it tried in errorMessage and leaves the report with zero pages.
TEST(ReportDefinition, MissingFileFailsTheOpen)
{
    report::Report r;
    EXPECT_FALSE(r.open(QStringLiteral("/nonexistent/zz.clr")));
    EXPECT_TRUE(r.errorMessage().contains(QStringLiteral("/nonexistent/zz.clr")));
    EXPECT_EQ(r.pageCount(), 0);
}

// The three parameters are written out of alphabetical order, so a sorted list would fail the
// check; setParameter returns false for a name that differs only in case or lacks the braces and
// question mark, and a value keeps its trailing space.
TEST(ReportDefinition, ParameterFieldsKeepDefinitionOrderAndMatchExactly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.clr"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report><parameter name=\"{?Okres}\"/><parameter name=\"{?Adres}\"/><parameter name=\"{?Oddzial}\"/>"
            "<band type=\"detail\" height=\"5\"/></report>");
    f.close();
    report::Report r;
    ASSERT_TRUE(r.open(path)) << r.errorMessage().toStdString();
    EXPECT_EQ(r.parameterFields(), (QStringList{"{?Okres}", "{?Adres}", "{?Oddzial}"}));
    EXPECT_TRUE(r.setParameter(QStringLiteral("{?Adres}"), QStringLiteral("00-950 Warszawa ")));
    EXPECT_FALSE(r.setParameter(QStringLiteral("{?adres}"), QStringLiteral("x")));
    EXPECT_FALSE(r.setParameter(QStringLiteral("Adres"), QStringLiteral("x")));
    EXPECT_EQ(r.parameter(QStringLiteral("{?Adres}")), QStringLiteral("00-950 Warszawa "));
}

struct MoneyCase {
    const char *value;
    const char *shown;
};

class MoneyFormat : public ::testing::TestWithParam<MoneyCase> {};

// formatMoney separates thousands with no-break spaces (U+00A0); they are mapped to plain spaces
// before the comparison.
TEST_P(MoneyFormat, GroupsThousandsWithTwoDecimals)
{
    const QString shown = report::formatMoney(*Decimal::parse(QString::fromLatin1(GetParam().value)));
    EXPECT_EQ(QString(shown).replace(QChar(0xA0), QLatin1Char(' ')), QString::fromUtf8(GetParam().shown));
}

// Rounding is traced at two decimals: 999.999 becomes 1 000,00 and gains a separator; 0.125 gives
// 0,12 and 0.135 gives 0,14, which fits rounding half to even; -0.001 rounds to zero and shows no
// minus sign.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyFormat,
                         ::testing::Values(MoneyCase{"0", "0,00"}, MoneyCase{"5.1", "5,10"}, MoneyCase{"999.999", "1 000,00"},
                                           MoneyCase{"1234.5", "1 234,50"}, MoneyCase{"123456", "123 456,00"},
                                           MoneyCase{"-1234567.891", "-1 234 567,89"}, MoneyCase{"0.125", "0,12"},
                                           MoneyCase{"0.135", "0,14"}, MoneyCase{"-0.001", "0,00"}));

// Currency raw values are in ten-thousandths (10002500 is 1 000,25 elsewhere in these tests), so
// 25000 is 2.5 and gives 2, while 35000 is 3.5 and gives 4. Text under the Money format passes
// through unchanged, and null gives an empty string.
TEST(ValueFormat, EachFormatShowsItsKind)
{
    using report::ValueFormat;
    EXPECT_EQ(report::formatValue(Value(QDate(2026, 2, 3)), ValueFormat::Date, QStringLiteral("dd.MM.yyyy")),
              QStringLiteral("03.02.2026"));
    EXPECT_EQ(report::formatValue(Value(Currency::fromRaw(25000)), ValueFormat::Integer, {}), QStringLiteral("2"));
    EXPECT_EQ(report::formatValue(Value(Currency::fromRaw(35000)), ValueFormat::Integer, {}), QStringLiteral("4"));
    EXPECT_EQ(report::formatValue(Value(QStringLiteral("Łódź")), ValueFormat::Money, {}), QStringLiteral("Łódź"));
    EXPECT_EQ(report::formatValue(Value::null(), ValueFormat::Money, {}), QString());
}

}  // namespace
