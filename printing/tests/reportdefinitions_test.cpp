/*
 * Tests installing the shipped report definitions into the data folder and printing each of them.
 * ShippedDefinitions points the data folder at a temporary one through TempDataFolder and resets
 * DataFolder before and after each test, so ReportDefinitions::installMissing and path() write
 * there. ShippedReports takes one Shipped value per definition. It opens the file through path()
 * and compares its parameter fields. It then fills the parameters and three generated rows,
 * exports a PDF and searches the extracted text with the case's regular expression.
 */
#include "platform/core/datafolder.h"
#include "platform/report/report.h"
#include "printing/reportdefinitions.h"
#include "testsupport/pdftools.h"
#include "testsupport/tempdatafolder.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ShippedDefinitions : public ::testing::Test {
protected:
    testsupport::TempDataFolder folder;
    // Resetting at both ends keeps DataFolder state from one test out of the next.
    void SetUp() override { DataFolder::reset(); }
    void TearDown() override { DataFolder::reset(); }
};

TEST_F(ShippedDefinitions, MissingOnesAreCopiedInAndTheUsersAreKept)
{
    QFile own(folder.file(QStringLiteral("zz.clr")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    // A user's own zz.clr with other content; installMissing must leave it as it is while copying
    // in every other shipped name.
    own.write("<report><band type=\"detail\" height=\"5\"/></report>");
    own.close();
    QString error;
    ASSERT_TRUE(ReportDefinitions::installMissing(&error)) << error.toStdString();
    for (const QString &name : ReportDefinitions::names())
        EXPECT_TRUE(QFile::exists(folder.file(name))) << name.toStdString();
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("<report><band type=\"detail\" height=\"5\"/></report>"));
    // Installed files carry no read or write permission for others: masking with ReadOther and
    // WriteOther must leave no bits set.
    EXPECT_EQ(QFile::permissions(folder.file(QStringLiteral("ww.clr"))) & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(ShippedDefinitions, PathCopiesInTheOneAskedFor)
{
    const QString path = ReportDefinitions::path(QStringLiteral("zsn_v2.clr"));
    EXPECT_EQ(path, DataFolder::path() + QStringLiteral("/zsn_v2.clr"));
    EXPECT_TRUE(QFile::exists(path));
    // path() copies in only the definition it is asked for, so another shipped file is still
    // absent.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("zz.clr"))));
}

// Every shipped definition opens, knows the parameters its builder fills and prints the
// columns of its rows.
struct Shipped {
    const char *file;
    QStringList parameters;
    std::vector<Field> columns;
    const char *expected;
};

class ShippedReports : public ShippedDefinitions, public ::testing::WithParamInterface<Shipped> {};

TEST_P(ShippedReports, OpenFillAndPrint)
{
    DZ_REQUIRE_POPPLER();
    report::Report r;
    ASSERT_TRUE(r.open(ReportDefinitions::path(QString::fromLatin1(GetParam().file))))
        << r.errorMessage().toStdString();
    EXPECT_EQ(r.parameterFields(), GetParam().parameters);
    for (const QString &p : GetParam().parameters)
        r.setParameter(p, QStringLiteral("Wartość %1").arg(QString(p).remove(QRegularExpression(QStringLiteral("[{}?]")))));
    Recordset rows(GetParam().columns);
    for (int i = 0; i < 3; ++i) {
        Recordset::Row row;
        for (const Field &f : GetParam().columns) {
            switch (f.type) {
            case FieldType::Date: row.push_back(Value(QDate(2026, 1, 10 + i))); break;
            // Raw 12345000 prints as 1 234,50; three rows give 3 703,50 and, with a count of 2
            // each, a total count of 6, the figures the zz.clr pattern expects.
            case FieldType::Currency: row.push_back(Value(Currency::fromRaw(12345000))); break;
            case FieldType::Integer: row.push_back(Value(2)); break;
            default: row.push_back(Value(QStringLiteral("%1 %2").arg(f.name).arg(i))); break;
            }
        }
        rows.appendRow(row);
    }
    r.setData(rows);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf)) << r.errorMessage().toStdString();
    const auto text = testsupport::pdfText(pdf);
    ASSERT_TRUE(text);
    // Non-breaking spaces in the extracted text become plain ones, so the patterns can separate
    // thousands with a plain space.
    const QString flat = QString(*text).replace(QChar(0xA0), QLatin1Char(' '));
    EXPECT_TRUE(flat.contains(QRegularExpression(QString::fromUtf8(GetParam().expected)))) << flat.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Wartość Okres")));
    // Three rows fit every definition on one page.
    EXPECT_TRUE(flat.contains(QStringLiteral("Strona 1 z 1")));
}

const std::vector<Field> kSummary = {{"KodSrodka", FieldType::Text}, {"Ilosc", FieldType::Integer},
                                     {"Brutto", FieldType::Currency}, {"Refundacja", FieldType::Currency}};
const std::vector<Field> kDetail = {{"Pesel", FieldType::Text},         {"Nazwisko", FieldType::Text},
                                    {"Imie", FieldType::Text},          {"Nrwniosku", FieldType::Text},
                                    {"DataRealizacji", FieldType::Date}, {"KodSrodka", FieldType::Text},
                                    {"Ilosc", FieldType::Integer},      {"Brutto", FieldType::Currency},
                                    {"Refundacja", FieldType::Currency}, {"Doplata", FieldType::Currency},
                                    {"LimitCenowy", FieldType::Currency}};
const QStringList kFirstSet = {"{?KodSwiadczeniodawcy}", "{?NumerUmowy}", "{?NumerDokumentu}", "{?Rodzaj}", "{?Okres}", "{?Oddzial}"};
const QStringList kSecondSet = {"{?NazwaSwiadczeniodawcy}", "{?Adres}", "{?MiejscowoscData}", "{?Okres}", "{?Oddzial}"};

// Test names come from the file names with the dot replaced by an underscore, since parameter
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, ShippedReports,
    ::testing::Values(Shipped{"zz.clr", kFirstSet, kSummary, "Razem\\s+6\\s+3 703,50\\s+3 703,50"},
                      Shipped{"zs_v1.clr", kFirstSet, kDetail, "Wartość NumerDokumentu"},
                      Shipped{"zsn_v1.clr", kFirstSet, kDetail, "Zestawienie szczegółowe - naprawy"},
                      Shipped{"zsz_v1.clr", kFirstSet, kDetail, "Nazwisko 2"},
                      Shipped{"zs_v2.clr", kSecondSet, kDetail, "Wartość MiejscowoscData"},
                      Shipped{"zsn_v2.clr", kSecondSet, kDetail, "2026-01-10\\s+KodSrodka 0\\s+2\\s+1 234,50"},
                      Shipped{"zsz_v2.clr", kSecondSet, kDetail, "Wartość NazwaSwiadczeniodawcy"},
                      Shipped{"ww.clr", {"{?KodSwiadczeniodawcy}", "{?NumerUmowy}", "{?Okres}"},
                              {{"NrWniosku", FieldType::Text}, {"DataRealizacji", FieldType::Date}, {"Opis", FieldType::Text}},
                              "Opis 1"}),
    [](const auto &info) { return QString::fromLatin1(info.param.file).replace('.', '_').toStdString(); });

}  // namespace
