/*
 * Checks the listing of orders for a period: the field helpers that turn stored codes, addresses,
 * dates and amounts into listing texts, and the wnioskiEksport CSV and workbook exports run
 * against a test database. The Listing fixture gives each test a fresh database filled by
 * fillMonth, the settings P, 01 and {INST-A}, and a temporary folder; ListingByYear adds a
 * contract year and a catalogue year by hand. Exported files are compared with golden files and
 * then read back, the CSV split on ';' and the workbook unpacked to its sheet and shared-strings
 * XML. The failure cases check that an export that finds nothing or cannot write leaves the target
 * as it was.
 */
#include "orders_transfer/tests/monthfixture.h"
#include "orders_transfer/tests/transferdb.h"
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/wnioskilista.h"
#include "platform/core/cp1250.h"
#include "platform/zip/zipextraction.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace transfertest;
using namespace wnioskiLista;

namespace {

// Adres puts ', ' after the street only when the code or the city is present, always one blank
// between code and city, and turns each ';' into ','; so the last case gives 'A,B' + ', ' + '' + '
// ' + 'C,D' = 'A,B,  C,D', and three empty parts leave a single blank.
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
    // The expected item names lose their hyphens except the one before the last two digits, and
    // ';' becomes ',' as the CSV checks below also rely on.
    EXPECT_EQ(NazwaSrodka(QStringLiteral("AB-12-34-56-78")), QStringLiteral("AB123456-78"));
    EXPECT_EQ(NazwaSrodka(QStringLiteral("Kula; łokciowa")), QStringLiteral("Kula, łokciowa"));
    // RodzajWniosku and TypZlecenia map one code each and give their other text for an empty code.
    EXPECT_EQ(RodzajWniosku(QStringLiteral("Z")), QStringLiteral("Wniosek potwierdzony"));
    EXPECT_EQ(RodzajWniosku(QString()), QStringLiteral("Karta vivedizirade"));
    EXPECT_EQ(TypZlecenia(QStringLiteral("S")), QStringLiteral("Zaopatrzenie"));
    EXPECT_EQ(TypZlecenia(QString()), QStringLiteral("Naprawa"));
    EXPECT_EQ(Umiejscowienie(QStringLiteral("O")), QStringLiteral("Obie strony"));
    // Umiejscowienie gives an empty text for a code it does not map, and lower-case 'l' is not
    // taken as its upper-case form.
    EXPECT_EQ(Umiejscowienie(QStringLiteral("N")), QString());
    EXPECT_EQ(Umiejscowienie(QStringLiteral("l")), QString());
}

TEST(ListingValues, SupplyPeriodTexts)
{
    // start is 'yyyyMM' and n the number of months, so the end month is start plus n - 1: 202403
    // with 3 ends at 2024-05, 202411 with 3 crosses into 2025-01, and n = -1 goes back two months
    // to 2024-01.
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
    // Month 13 rolls over to January of the next year and month 00 back to December of the
    // previous one; n = 0 gives no end, and a start not six characters long gives empty texts
    // everywhere.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        const QString start = QString::fromLatin1(c.start);
        // GetOkresOd writes the month without a leading zero ('2024-3') while GetOkresDo pads it
        // ('2024-05').
        EXPECT_EQ(GetOkresOd(start), QString::fromLatin1(c.od));
        EXPECT_EQ(GetOkresDo(start, c.n), QString::fromLatin1(c.koniec));
        const QString od = GetOkresOd(start);
        // GetNazwaOkresu is given a padded 'yyyy-MM', so the start is rebuilt with a two-digit
        // month: '2024-3' becomes '2024-03', named 'Marzec 2024'.
        const QString odMM = od.isEmpty() ? QString()
                                          : od.section(QLatin1Char('-'), 0, 0) + QLatin1Char('-') +
                                                QStringLiteral("%1").arg(od.section(QLatin1Char('-'), 1).toInt(), 2, 10,
                                                                         QLatin1Char('0'));
        EXPECT_EQ(GetNazwaOkresu(odMM), QString::fromUtf8(c.nazwaOd));
        EXPECT_EQ(GetNazwaOkresu(GetOkresDo(start, c.n)), QString::fromUtf8(c.nazwaDo));
    }
    // Six characters that are not all digits throw instead of giving empty texts, and month 13 in
    // the naming form gives no name.
    EXPECT_THROW(GetOkresOd(QStringLiteral("2024AB")), std::invalid_argument);
    EXPECT_EQ(GetNazwaOkresu(QStringLiteral("2024-13")), QString());
    // Kwota always shows two decimals after a comma and keeps the sign.
    EXPECT_EQ(Kwota(Value(Decimal(2))), QStringLiteral("2,00"));
    EXPECT_EQ(Kwota(Value(*Decimal::parse(QStringLiteral("1234.5")))), QStringLiteral("1234,50"));
    EXPECT_EQ(Kwota(Value(*Decimal::parse(QStringLiteral("-3.25")))), QStringLiteral("-3,25"));
}

// Each test gets its own database filled with the fixture's month and an empty temporary folder
// that is removed after the test.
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
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString &p, const QByteArray &bytes)
    {
        QFile f(p);
        // ASSERT_TRUE returns only from this helper, which is why it must return void; the calling
        // test carries on after a failure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Declared first, so it is built before db and the folder and destroyed after them.
    GlobalState state;
    TransferDb db;
    QTemporaryDir dir;
};

TEST_F(Listing, CsvOfTheMonthMatchesTheGoldenFile)
{
    wnioskiEksport e;
    // rows stays -1 unless InitProgresBar is raised; the export must raise it with the row count,
    // ChangeProgresBar once per row and EndProgressBar once.
    int rows = -1, changes = 0, ends = 0;
    QObject::connect(&e, &wnioskiEksport::InitProgresBar, [&](int n) { rows = n; });
    QObject::connect(&e, &wnioskiEksport::ChangeProgresBar, [&] { ++changes; });
    QObject::connect(&e, &wnioskiEksport::EndProgressBar, [&] { ++ends; });
    QString msg;
    ASSERT_TRUE(e.Eksport2CSV(QDate(2009, 3, 1), QDate(2009, 3, 31), path("lista.csv"), msg)) << msg.toStdString();
    const QByteArray bytes = read(path("lista.csv"));
    // golden is given the written bytes as well as the file name; the equality is what fails the
    // test.
    EXPECT_EQ(bytes, golden(QStringLiteral("lista.csv"), bytes));
    // Active orders of every branch with their catalogued positions: two lines of the
    // late order, one of the first, one of branch 02; deleted and empty orders are not listed.
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines.size(), 6);  // header, four rows, the empty rest after the last CR LF
    // 23 separators give the header 24 fields; each row has one separator more because it ends in
    // ';' before CR LF.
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
    ASSERT_TRUE(zip.extract(path("lista.xlsx"))) << zip.errorMessage().toStdString();
    const QByteArray workbook = read(zip.folder() + QStringLiteral("/workbook.xml"));
    EXPECT_TRUE(workbook.contains(R"(<sheet name="Wnioski")"));
    // $A$1:$X$5 spans the 24 columns A to X and five rows, the header and the same four rows as
    // the CSV.
    EXPECT_TRUE(workbook.contains(R"(<definedName name="Wnioski">Wnioski!$A$1:$X$5</definedName>)"))
        << workbook.toStdString();
    const QByteArray sheet = read(zip.folder() + QStringLiteral("/sheet1.xml"));
    const QByteArray strings = read(zip.folder() + QStringLiteral("/sharedStrings.xml"));
    // Texts live in the shared strings and numbers and dates in the sheet's <v> cells, so each is
    // looked for in its own file.
    for (const char *text : {"Data wydania przedmotów/środków", "Długa 5, m. 3, 00-950 Łódź", "AB123456-78",
                             "Lewa strona", "Marzec 2009", "Maj 2009", "Karta vivedizirade", "Naprawa"})
        EXPECT_TRUE(strings.contains(QByteArray(text))) << text;
    // Row 1 is the header, so row 5 holds the fourth and last order line.
    EXPECT_TRUE(sheet.contains("<row r=\"5\""));
    EXPECT_FALSE(sheet.contains("<row r=\"6\""));
    // Amounts are written as plain numbers with a decimal point, unlike the CSV's '2,00' form.
    EXPECT_TRUE(sheet.contains("<v>12.5</v>"));
    EXPECT_TRUE(sheet.contains("<v>-3.25</v>"));
    EXPECT_TRUE(sheet.contains("<v>39892</v>"));  // 2009-03-20 as Excel's day number
    // Column 15 (O) holds the item name, the same as field 14 of a CSV row counted from 0.
    EXPECT_TRUE(sheet.contains(R"(<col min="15" max="15" width="84")")) << sheet.toStdString();
}

// A month of a contract year, whose items come from the year's contract and not from the
// catalogue, and a month of a catalogue year. The listing names each position's item from
// the catalogue when it has the code and otherwise from the contract item valid on the
// order's date; a code found in neither is still listed, with an empty name.
class ListingByYear : public Listing {
protected:
    // Adds one item of contract 8 with a single validity period; the item id also serves as the
    // period id.
    void contractItem(int idSrodek, const char *kod, const char *nazwa, const QDate &od, const QDate &doDnia)
    {
        db.conn().execute(QStringLiteral("Insert Into T_UMOWA_SRODEK (IDSrodek, IDUmowy, KodSrodka, Nazwa, "
                                         "RodzajVivedizirade, TypSrodka) Values (?, 8, ?, ?, 'S', '1')"),
                          {idSrodek, QString::fromLatin1(kod), QString::fromUtf8(nazwa)});
        db.conn().execute(QStringLiteral("Insert Into T_UMOWA_SRODEK_OKRES (IDSrodekOkres, IdSrodek, IDUmowy, DataOd, "
                                         "DataDo, Refundacja) Values (?, ?, 8, ?, ?, 100)"),
                          {idSrodek, idSrodek, Value(QDateTime(od, QTime())), Value(QDateTime(doDnia, QTime()))});
    }
    // Adds an order with one date as its date, start and order date, and one position per code,
    // each 10 gross, 10 refunded and nothing to pay; returns the order's id.
    int order(const QDate &data, const char *nazwisko, const char *kodUmowy, const std::vector<const char *> &kody)
    {
        Order o;
        o.data = data;
        o.dataOd = data;
        o.dataZlecenia = data;
        o.nazwisko = QString::fromUtf8(nazwisko);
        o.kodUmowy = QString::fromLatin1(kodUmowy);
        const int id = db.addOrder(o);
        for (const char *kod : kody) {
            Position p;
            p.kod = QString::fromLatin1(kod);
            p.brutto = money("10");
            p.refundacja = money("10");
            p.doplata = money("0");
            db.addPosition(id, p);
        }
        return id;
    }
    void fillContractYear()
    {
        db.addUmowa(8, 2008, {QStringLiteral("K1")});
        contractItem(1, "U01", "Orteza-stawu-kolanowego; lewa", QDate(2008, 1, 1), QDate(2008, 12, 31));
        // One code, two contract items one after the other: the order's date picks one.
        contractItem(2, "U02", "Kula stara", QDate(2008, 1, 1), QDate(2008, 3, 14));
        contractItem(3, "U02", "Kula nowa", QDate(2008, 3, 15), QDate(2008, 12, 31));
        // Expected names: U01 from the contract with its hyphens dropped, U02 dated 10 March picks
        // 'Kula stara', and ZZ9 is in neither source, so its name is empty.
        order(QDate(2008, 3, 10), "PIERWSZY", "UM-2008", {"U01", "U02", "ZZ9"});
        // 'u02' dated 20 March picks 'Kula nowa', and P01 is named from the catalogue even in a
        // contract year.
        order(QDate(2008, 3, 20), "DRUGI", "", {"u02", "P01"});  // the code in other letters; a catalogue code
        // Dated April, so the March listing leaves it out.
        order(QDate(2008, 4, 2), "KWIECIEŃ", "UM-2008", {"U01"});
    }
    void fillCatalogueYear()
    {
        // Three catalogue names: P02 and N03 from the first order, P01 from the second.
        order(QDate(2007, 9, 3), "WRZESIEŃ", "", {"P02", "N03"});
        order(QDate(2007, 9, 28), "KATALOG", "", {"P01"});
    }
};

TEST_F(ListingByYear, ContractAndCatalogueMonthsMatchTheirGoldenFiles)
{
    fillContractYear();
    fillCatalogueYear();
    const struct {
        const char *golden;
        QDate od, doDnia;
        std::vector<const char *> nazwy;  // the item names of the lines
    } cases[] = {
        {"lista_umowa.csv",
         QDate(2008, 3, 1),
         QDate(2008, 3, 31),
         {"Ortezastawukolanowego, lewa", "Kula stara", "", "Kula nowa", "AB123456-78"}},
        {"lista_katalog.csv",
         QDate(2007, 9, 1),
         QDate(2007, 9, 30),
         {"Kula, łokciowa", "Naprawaprotezy", "AB123456-78"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        wnioskiEksport e;
        QString msg;
        const QString file = path(c.golden);
        ASSERT_TRUE(e.Eksport2CSV(c.od, c.doDnia, file, msg)) << msg.toStdString();
        const QByteArray bytes = read(file);
        EXPECT_EQ(bytes, golden(QString::fromLatin1(c.golden), bytes));
        const QList<QByteArray> lines = bytes.split('\n');
        ASSERT_EQ(lines.size(), qsizetype(c.nazwy.size()) + 2);  // header, the rows, the empty rest
        std::vector<QByteArray> nazwy, expected;
        for (std::size_t i = 1; i <= c.nazwy.size(); ++i)
            nazwy.push_back(lines[qsizetype(i)].split(';').value(14));
        // The CSV is written in CP1250, so the expected names are encoded the same way before
        // comparing.
        for (const char *n : c.nazwy)
            expected.push_back(cp1250::encode(QString::fromUtf8(n)));
        // Both lists are sorted because only which names appear is checked, not the row order.
        std::sort(nazwy.begin(), nazwy.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(nazwy, expected);

        // path returns a copy, so replace changes only this name: lista_umowa.xlsx beside
        // lista_umowa.csv.
        const QString book = path(c.golden).replace(QStringLiteral(".csv"), QStringLiteral(".xlsx"));
        ASSERT_TRUE(e.Eksport2XLS(c.od, c.doDnia, book, msg)) << msg.toStdString();
        ZipExtraction zip;
        ASSERT_TRUE(zip.extract(book)) << zip.errorMessage().toStdString();
        const QByteArray sheet = read(zip.folder() + QStringLiteral("/sheet1.xml"));
        const QByteArray strings = read(zip.folder() + QStringLiteral("/sharedStrings.xml"));
        // With the header as row 1, five names end at row 6 and row 7 must not exist.
        const QByteArray lastRow = "<row r=\"" + QByteArray::number(int(c.nazwy.size()) + 1) + "\"";
        const QByteArray pastRow = "<row r=\"" + QByteArray::number(int(c.nazwy.size()) + 2) + "\"";
        EXPECT_TRUE(sheet.contains(lastRow));
        EXPECT_FALSE(sheet.contains(pastRow));
        for (const char *n : c.nazwy) {
            // An empty name has nothing to look for in the shared strings.
            if (*n) {
                EXPECT_TRUE(strings.contains(QByteArray(n))) << n;
            }
        }
    }
}

// The cells of one line of a ";"-separated file read as a spreadsheet reads them: a field
// in double quotes may hold ";" and doubled quotes.
QList<QByteArray> cellsOf(const QByteArray &line)
{
    // Starts with one empty cell, so a line with k separators gives k + 1 cells, and a trailing
    // ';' gives a last cell holding what follows it (here the CR).
    QList<QByteArray> cells{QByteArray()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote adds one quote and a single one closes the field; ';'
            // is kept as text.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                cells.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                cells.back() += c;
        } else if (c == '"' && cells.back().isEmpty()) {
            // A quote opens a quoted field only at the start of a cell; anywhere else it is kept
            // as an ordinary character.
            quoted = true;
        } else if (c == ';') {
            cells.append(QByteArray());
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

// Texts from a transfer file cannot break the text file's rows or run as formulas in a
// spreadsheet; the workbook keeps them as they are, as strings.
TEST_F(Listing, TextsFromOutsideStayInTheirCells)
{
    // A catalogue item whose description starts with '=' and holds ';'.
    db.conn().execute(QStringLiteral("Insert Into T_PRZEDMIOTY (Kod, Opis) Values (?, ?)"),
                      {QStringLiteral("P77"), QStringLiteral("=HYPERLINK(\"h://y\";\"z\")")});
    Order o;
    o.data = QDate(2009, 5, 4);
    // Each field starts with a character a spreadsheet could take as the start of a formula, or
    // holds ';' or a line break.
    o.nazwisko = QStringLiteral("K;=HYPERLINK(\"h://x\")");
    o.imie = QStringLiteral("=HYPERLINK(\"http://x\")");
    o.adrUlica = QStringLiteral("Długa\n5");
    o.nrDokumentu = QStringLiteral("@SUM(A1)");
    o.kodSchorzenia = QStringLiteral("+M17");
    const int id = db.addOrder(o);
    Position p;
    p.kod = QStringLiteral("P77");
    p.brutto = money("-3.25");
    p.refundacja = money("0");
    p.doplata = money("0");
    p.kodSwiadczenia = QStringLiteral("-1");
    db.addPosition(id, p);
    // The second order reuses o and p: its surname holds CR LF and its one position names P01.
    o.nazwisko = QStringLiteral("KOWALSKI\r\nNOWAK");
    o.imie = QStringLiteral("JAN");
    o.data = QDate(2009, 5, 5);
    p.kod = QStringLiteral("P01");
    db.addPosition(db.addOrder(o), p);

    wnioskiEksport e;
    QString msg;
    ASSERT_TRUE(e.Eksport2CSV(QDate(2009, 5, 1), QDate(2009, 5, 31), path("maj.csv"), msg)) << msg.toStdString();
    const QList<QByteArray> lines = read(path("maj.csv")).split('\n');
    // Only two rows show that the line breaks inside texts did not start new lines.
    ASSERT_EQ(lines.size(), 4);  // header, two rows, the empty rest
    // The surname and the item name are each one quoted cell, neither begins a formula.
    EXPECT_TRUE(lines[1].contains(";\"K;=HYPERLINK(\"\"h://x\"\")\";")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(";\"'=HYPERLINK(\"\"h://y\"\",\"\"z\"\")\";")) << lines[1].toStdString();
    // Texts starting with '=', '+', '-' or '@' get a leading apostrophe, the line break in the
    // street and the CR LF in the surname become blanks, and the amount -3,25 keeps its minus with
    // no apostrophe; the surname starting with 'K' keeps its ';' inside quotes and needs no
    // apostrophe.
    const struct {
        int line, column;
        const char *text;
    } cases[] = {
        {1, 0, "'@SUM(A1)"},
        {1, 3, "'=HYPERLINK(\"http://x\")"},
        {1, 4, "K;=HYPERLINK(\"h://x\")"},
        {1, 5, "D\xB3uga 5 "},
        {1, 9, "'+M17"},
        {1, 13, "P77"},
        {1, 14, "'=HYPERLINK(\"h://y\",\"z\")"},
        {1, 15, "'-1"},
        {1, 17, "-3,25"},  // a number, not a text
        {2, 3, "JAN"},
        {2, 4, "KOWALSKI NOWAK"},
        {2, 14, "AB123456-78"},
    };
    for (const auto &c : cases) {
        const QList<QByteArray> cells = cellsOf(lines[c.line]);
        // 25 cells show that the quoted ';' did not add a field.
        ASSERT_EQ(cells.size(), 25) << lines[c.line].toStdString();
        EXPECT_EQ(cells[c.column], QByteArray(c.text)) << c.line << " " << c.column;
    }

    ASSERT_TRUE(e.Eksport2XLS(QDate(2009, 5, 1), QDate(2009, 5, 31), path("maj.xlsx"), msg)) << msg.toStdString();
    ZipExtraction zip;
    ASSERT_TRUE(zip.extract(path("maj.xlsx"))) << zip.errorMessage().toStdString();
    const QByteArray sheet = read(zip.folder() + QStringLiteral("/sheet1.xml"));
    const QByteArray strings = read(zip.folder() + QStringLiteral("/sharedStrings.xml"));
    // No cell of the workbook is a formula, and the shared strings keep the texts without the
    // apostrophe.
    EXPECT_FALSE(sheet.contains("<f>")) << sheet.toStdString();
    for (const char *text : {"<t>=HYPERLINK(", "<t>@SUM(A1)</t>", "<t>+M17</t>", "<t>-1</t>", "<t>K;=HYPERLINK("})
        EXPECT_TRUE(strings.contains(QByteArray(text))) << text << "\n" << strings.toStdString();
}

TEST_F(Listing, NothingToListOrAFailedWriteLeavesTheFileAsItWas)
{
    // Runs the same checks against the text file and the workbook.
    for (const bool workbook : {false, true}) {
        SCOPED_TRACE(workbook);
        const QString target = path(workbook ? "stary.xlsx" : "stary.csv");
        // The old content must survive both an empty period and a failed write.
        write(target, "stary");
        wnioskiEksport e;
        int ends = 0;
        QObject::connect(&e, &wnioskiEksport::EndProgressBar, [&] { ++ends; });
        QString msg;
        // June 2009 has no orders, so the export stops with its message without touching the
        // target.
        const bool ok = workbook ? e.Eksport2XLS(QDate(2009, 6, 1), QDate(2009, 6, 30), target, msg)
                                 : e.Eksport2CSV(QDate(2009, 6, 1), QDate(2009, 6, 30), target, msg);
        EXPECT_FALSE(ok);
        EXPECT_EQ(msg, QStringLiteral("W zadanym okresie dla wybranej filii nie ma wniosków do eksportu!"));
        EXPECT_EQ(read(target), QByteArray("stary"));
        // EndProgressBar is raised on this early way out as well.
        EXPECT_EQ(ends, 1);

        // The folder brak does not exist, so the write fails; the message is the error sentence,
        // CR LF and the reason in brackets.
        const QString nowhere = dir.filePath(QStringLiteral("brak/lista"));
        msg.clear();
        EXPECT_FALSE(workbook ? e.Eksport2XLS(QDate(2009, 3, 1), QDate(2009, 3, 31), nowhere, msg)
                              : e.Eksport2CSV(QDate(2009, 3, 1), QDate(2009, 3, 31), nowhere, msg));
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas eksportu!\r\n["))) << msg.toStdString();
        EXPECT_EQ(ends, 2);
    }
    // Only stary.csv and stary.xlsx remain: neither the empty exports nor the failed writes left a
    // file, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
