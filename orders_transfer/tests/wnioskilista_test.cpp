#include "orders_transfer/tests/monthfixture.h"
#include "orders_transfer/tests/transferdb.h"
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/wnioskilista.h"
#include "platform/zip/zipextraction.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace transfertest;
using namespace wnioskiLista;

namespace {

TEST(ListingValues, AddressItemNameKindTypeAndSide)
{
    const struct {
        const char *ulica, *kod, *miasto, *adres;
    } adresy[] = {
        {"Długa 5", "00-950", "Łódź", "Długa 5, 00-950 Łódź"},
        {"Długa 5", "", "", "Długa 5 "},
        {"", "00-950", "Łódź", ", 00-950 Łódź"},
        {"", "", "", " "},
        {"A;B", "", "C;D", "A,B,  C,D"},
    };
    for (const auto &a : adresy)
        EXPECT_EQ(Adres(QString::fromUtf8(a.ulica), QString::fromUtf8(a.kod), QString::fromUtf8(a.miasto)),
                  QString::fromUtf8(a.adres));
    EXPECT_EQ(NazwaSrodka(QStringLiteral("AB-12-34-56-78")), QStringLiteral("AB123456-78"));
    EXPECT_EQ(NazwaSrodka(QStringLiteral("Kula; łokciowa")), QStringLiteral("Kula, łokciowa"));
    EXPECT_EQ(RodzajWniosku(QStringLiteral("Z")), QStringLiteral("Wniosek potwierdzony"));
    EXPECT_EQ(RodzajWniosku(QString()), QStringLiteral("Karta vivedizirade"));
    EXPECT_EQ(TypZlecenia(QStringLiteral("S")), QStringLiteral("Zaopatrzenie"));
    EXPECT_EQ(TypZlecenia(QString()), QStringLiteral("Naprawa"));
    EXPECT_EQ(Umiejscowienie(QStringLiteral("O")), QStringLiteral("Obie strony"));
    EXPECT_EQ(Umiejscowienie(QStringLiteral("N")), QString());
    EXPECT_EQ(Umiejscowienie(QStringLiteral("l")), QString());
}

TEST(ListingValues, SupplyPeriodTexts)
{
    const struct {
        const char *start;
        int n;
        const char *od, *koniec, *nazwaOd, *nazwaDo;
    } cases[] = {
        {"202403", 3, "2024-3", "2024-05", "Marzec 2024", "Maj 2024"},
        {"202411", 3, "2024-11", "2025-01", "Listopad 2024", "Styczeń 2025"},
        {"202413", 1, "2025-1", "2025-01", "Styczeń 2025", "Styczeń 2025"},
        {"202400", 1, "2023-12", "2023-12", "Grudzień 2023", "Grudzień 2023"},
        {"202403", 0, "2024-3", "", "Marzec 2024", ""},
        {"202403", -1, "2024-3", "2024-01", "Marzec 2024", "Styczeń 2024"},
        {"20243", 3, "", "", "", ""},
        {"", 3, "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        const QString start = QString::fromLatin1(c.start);
        EXPECT_EQ(GetOkresOd(start), QString::fromLatin1(c.od));
        EXPECT_EQ(GetOkresDo(start, c.n), QString::fromLatin1(c.koniec));
        const QString od = GetOkresOd(start);
        const QString odMM = od.isEmpty() ? QString()
                                          : od.section(QLatin1Char('-'), 0, 0) + QLatin1Char('-') +
                                                QStringLiteral("%1").arg(od.section(QLatin1Char('-'), 1).toInt(), 2, 10,
                                                                         QLatin1Char('0'));
        EXPECT_EQ(GetNazwaOkresu(odMM), QString::fromUtf8(c.nazwaOd));
        EXPECT_EQ(GetNazwaOkresu(GetOkresDo(start, c.n)), QString::fromUtf8(c.nazwaDo));
    }
    EXPECT_THROW(GetOkresOd(QStringLiteral("2024AB")), std::invalid_argument);
    EXPECT_EQ(GetNazwaOkresu(QStringLiteral("2024-13")), QString());
    EXPECT_EQ(Kwota(Value(Decimal(2))), QStringLiteral("2,00"));
    EXPECT_EQ(Kwota(Value(*Decimal::parse(QStringLiteral("1234.5")))), QStringLiteral("1234,50"));
    EXPECT_EQ(Kwota(Value(*Decimal::parse(QStringLiteral("-3.25")))), QStringLiteral("-3,25"));
}

class Listing : public ::testing::Test {
protected:
    Listing()
    {
        db.setSettings(QStringLiteral("P"), QStringLiteral("01"), QStringLiteral("{INST-A}"));
        fillMonth(db);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString &p, const QByteArray &bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    GlobalState state;
    TransferDb db;
    QTemporaryDir dir;
};

TEST_F(Listing, CsvOfTheMonthMatchesTheGoldenFile)
{
    wnioskiEksport e;
    int rows = -1, changes = 0, ends = 0;
    QObject::connect(&e, &wnioskiEksport::InitProgresBar, [&](int n) { rows = n; });
    QObject::connect(&e, &wnioskiEksport::ChangeProgresBar, [&] { ++changes; });
    QObject::connect(&e, &wnioskiEksport::EndProgressBar, [&] { ++ends; });
    QString msg;
    ASSERT_TRUE(e.Eksport2CSV(QDate(2009, 3, 1), QDate(2009, 3, 31), path("lista.csv"), msg)) << msg.toStdString();
    const QByteArray bytes = read(path("lista.csv"));
    EXPECT_EQ(bytes, golden(QStringLiteral("lista.csv"), bytes));
    // Active orders of every branch with their catalogued positions: two lines of the
    // late order, one of the first, one of branch 02; deleted and empty orders are not listed.
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines.size(), 6);  // header, four rows, the empty rest after the last CR LF
    EXPECT_EQ(lines[0].count(';'), 23);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(lines[i].count(';'), 24);
        EXPECT_TRUE(lines[i].endsWith(";\r"));
    }
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(ends, 1);
}

TEST_F(Listing, WorkbookReadsBackWithItsSheetNameAndValues)
{
    wnioskiEksport e;
    QString msg;
    ASSERT_TRUE(e.Eksport2XLS(QDate(2009, 3, 1), QDate(2009, 3, 31), path("lista.xlsx"), msg)) << msg.toStdString();
    ZipExtraction zip;
    ASSERT_TRUE(zip.extract(path("lista.xlsx"))) << zip.errorString().toStdString();
    const QByteArray workbook = read(zip.folder() + QStringLiteral("/workbook.xml"));
    EXPECT_TRUE(workbook.contains(R"(<sheet name="Wnioski")"));
    EXPECT_TRUE(workbook.contains(R"(<definedName name="Wnioski">Wnioski!$A$1:$X$5</definedName>)"))
        << workbook.toStdString();
    const QByteArray sheet = read(zip.folder() + QStringLiteral("/sheet1.xml"));
    const QByteArray strings = read(zip.folder() + QStringLiteral("/sharedStrings.xml"));
    for (const char *text : {"Data wydania przedmotów/środków", "Długa 5, m. 3, 00-950 Łódź", "AB123456-78",
                             "Lewa strona", "Marzec 2009", "Maj 2009", "Karta vivedizirade", "Naprawa"})
        EXPECT_TRUE(strings.contains(QByteArray(text))) << text;
    EXPECT_TRUE(sheet.contains("<row r=\"5\""));
    EXPECT_FALSE(sheet.contains("<row r=\"6\""));
    EXPECT_TRUE(sheet.contains("<v>12.5</v>"));
    EXPECT_TRUE(sheet.contains("<v>-3.25</v>"));
    EXPECT_TRUE(sheet.contains("<v>39892</v>"));  // 2009-03-20 as Excel's day number
    EXPECT_TRUE(sheet.contains(R"(<col min="15" max="15" width="84")")) << sheet.toStdString();
}

TEST_F(Listing, NothingToListOrAFailedWriteLeavesTheFileAsItWas)
{
    for (const bool workbook : {false, true}) {
        SCOPED_TRACE(workbook);
        const QString target = path(workbook ? "stary.xlsx" : "stary.csv");
        write(target, "stary");
        wnioskiEksport e;
        int ends = 0;
        QObject::connect(&e, &wnioskiEksport::EndProgressBar, [&] { ++ends; });
        QString msg;
        const bool ok = workbook ? e.Eksport2XLS(QDate(2009, 6, 1), QDate(2009, 6, 30), target, msg)
                                 : e.Eksport2CSV(QDate(2009, 6, 1), QDate(2009, 6, 30), target, msg);
        EXPECT_FALSE(ok);
        EXPECT_EQ(msg, QStringLiteral("W zadanym okresie dla wybranej filii nie ma wniosków do eksportu!"));
        EXPECT_EQ(read(target), QByteArray("stary"));
        EXPECT_EQ(ends, 1);

        const QString nowhere = dir.filePath(QStringLiteral("brak/lista"));
        msg.clear();
        EXPECT_FALSE(workbook ? e.Eksport2XLS(QDate(2009, 3, 1), QDate(2009, 3, 31), nowhere, msg)
                              : e.Eksport2CSV(QDate(2009, 3, 1), QDate(2009, 3, 31), nowhere, msg));
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas eksportu!\r\n["))) << msg.toStdString();
        EXPECT_EQ(ends, 2);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
