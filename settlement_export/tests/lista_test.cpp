// The report listings: the rows Load2Excel selects and their order, the CSV file byte for
// byte, the workbook read back, and a failing write that keeps the old file.
#include "platform/core/atomicfile.h"
#include "platform/xml/xmldocument.h"
#include "platform/zip/zipextraction.h"
#include "settlement_export/rozliczeniaeksport.h"
#include "settlement_export/tests/exportdb.h"
#include "settlements/rozliczeniepersist.h"
#include "testsupport/tempdatafolder.h"
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>

using namespace exporttest;

namespace {

// Turns a decimal literal into Currency by way of Decimal. Both parse steps yield optionals that
// are dereferenced at once, so only well-formed literals such as "10.005" belong here.
Currency money(const char *t) { return *Currency::fromDecimal(*Decimal::parse(QString::fromLatin1(t))); }

// Each test gets one approved report for month 3 with three ordinary positions and one correction.
// numbers() reads back the order numbers that Load2Excel selects, in the order it returns them.
class Listing : public ExportDb {
protected:
    // The base SetUp runs first so that the database exists before the report and its positions
    // are added.
    void SetUp() override
    {
        ExportDb::SetUp();
        // raport is the report every test of this fixture lists, unless a test makes its own.
        raport = addReport(QStringLiteral("2009"), QStringLiteral("3"), 1, 1, 2);
        // Texts stay as char pointers so that a null first name can be told apart from an empty
        // one. Amounts go through money() and the count through toInt().
        struct Row {
            const char *numer, *pesel, *imie, *nazwisko, *kod, *ilosc, *brutto, *refundacja, *doplata, *limit;
            QDate data;
            int lp;
            const char *aktywny;
        } rows[] = {
            {"Z/2009/0000000000000000022", "80010112345", "Anna", "Nowak", "P01", "2", "125.5", "100.4", "25.1", "130",
             QDate(2009, 3, 9), 3, "1"},
            {"Z/7", "70010112345", nullptr, "Kowal", "P;02", "1", "10.005", "8", "2.005", "12.345", QDate(2009, 3, 2),
             1, "1"},
            {"Z/3", "75010112345", "Ewa", "Lis \"Ruda\"", "P03", "3", "40", "30", "10", "50", QDate(2009, 3, 5), 2,
             "0"},
        };
        // The rows are written out of order. Their dates (9th, 2nd, 5th day) and sequence numbers
        // (3, 1, 2) both put Z/7 first and the long number last. Z/3 is the only inactive one.
        for (const Row &r : rows) {
            const int id = addPosition(raport, QString::fromLatin1(r.kod), QString::fromLatin1(r.numer), r.data);
            setPositionColumn(id, "Pesel", QString::fromLatin1(r.pesel));
            // A null pointer becomes a database Null, not an empty text. The workbook test expects
            // that Null to empty the whole name cell.
            setPositionColumn(id, "Imie", r.imie ? Value(QString::fromUtf8(r.imie)) : Value::null());
            setPositionColumn(id, "Nazwisko", QString::fromUtf8(r.nazwisko));
            setPositionColumn(id, "ZlecIlosc", QString::fromLatin1(r.ilosc).toInt());
            setPositionColumn(id, "ZlecBrutto", money(r.brutto));
            setPositionColumn(id, "ZlecRefundacja", money(r.refundacja));
            setPositionColumn(id, "ZlecDoplata", money(r.doplata));
            setPositionColumn(id, "ZlecLimit", money(r.limit));
            setPositionColumn(id, "LpWniosku", Value(Decimal(r.lp)));
            // "1" marks an active position. Sprawozdanie listings leave out Z/3, and Korekta
            // outputs show its amounts negated.
            setPositionColumn(id, "Aktywny", QString::fromLatin1(r.aktywny));
        }
        // A correction row never appears in a listing.
        const int korekta = addPosition(raport, QStringLiteral("P09"), QStringLiteral("Z/9"), QDate(2009, 3, 1));
        // Setting IdPozKoryg to a position id marks this row as a correction.
        setPositionColumn(korekta, "IdPozKoryg", 1);
    }

    // Runs Load2Excel for raport with the given kind and sort choice and returns the Nrwniosku
    // column from the first record to the last. A failed load is recorded with its message.
    QStringList numbers(const QString &rodzaj, int sortBy)
    {
        std::optional<Recordset> rs;
        QString msg;
        EXPECT_TRUE(RozliczeniePersist().Load2Excel(raport, rodzaj, sortBy, rs, msg)) << msg.toStdString();
        QStringList out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out << rs->value(QStringLiteral("Nrwniosku")).text();
        return out;
    }

    // Zero until SetUp stores the id of the fixture's report.
    int raport = 0;
    // Temporary folder for the files the export tests write; file() builds paths inside it.
    testsupport::TempDataFolder folder;
};

TEST_F(Listing, KindDecidesTheRowsAndTheSortChoiceTheirOrder)
{
    const QString a = QStringLiteral("Z/2009/0000000000000000022"), b = QStringLiteral("Z/7"),
                  c = QStringLiteral("Z/3");
    // Traced: by date the order is Z/7, Z/3, long number; by PESEL it is 70…, 75…, 80…; by
    // sequence number it is 1, 2, 3. As text "Z/2…" < "Z/3" < "Z/7", so the long number comes
    // first. Sprawozdanie then drops the inactive Z/3. The lowercase kind gets all three rows, so
    // it is not taken for Sprawozdanie.
    struct Case {
        const char *rodzaj;
        int sortBy;
        QStringList expected;
    } cases[] = {
        {"Sprawozdanie", 0, {b, a}},     // only active positions, by date
        {"Korekta", 0, {b, c, a}},       // every own position
        {"Korekta", 1, {b, c, a}},       // PESEL
        {"Korekta", 2, {a, c, b}},       // order number, as text
        {"Korekta", 3, {b, c, a}},       // sequence number
        {"sprawozdanie", 3, {b, c, a}},  // the kind compares exactly
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(std::string(cs.rodzaj) + " " + std::to_string(cs.sortBy));
        EXPECT_EQ(numbers(QString::fromLatin1(cs.rodzaj), cs.sortBy), cs.expected);
    }
}

// Writes the Korekta listing by sequence number and compares it with the stored file. The spies
// check for one InitProgresBar carrying the row count, one ChangeProgresBar per row and one
// EndProgressBar.
TEST_F(Listing, CsvMatchesTheGoldenFileAndReportsProgress)
{
    RozliczeniaEksport e;
    QSignalSpy init(&e, &RozliczeniaEksport::InitProgresBar), step(&e, &RozliczeniaEksport::ChangeProgresBar),
        end(&e, &RozliczeniaEksport::EndProgressBar);
    const QString path = folder.file(QStringLiteral("lista.csv"));
    QString msg;
    ASSERT_TRUE(e.Eksport2CSV(raport, QStringLiteral("Korekta"), 3, path, msg)) << msg.toStdString();
    // Windows-1250, CRLF, decimal comma, negated amounts of the inactive position, the
    // field with ";" and the one with quotes quoted, the full 26-character order number.
    expectGolden(readFile(path), QStringLiteral("lista.csv"));
    // ASSERT rather than EXPECT, because at(0) below would read past an empty spy.
    ASSERT_EQ(init.count(), 1);
    EXPECT_EQ(init.at(0).at(0).toInt(), 3);
    EXPECT_EQ(step.count(), 3);
    EXPECT_EQ(end.count(), 1);
}

// Texts of the positions (copied from orders, some from transfer files) cannot break the
// text file's rows or run as formulas in a spreadsheet.
TEST_F(Listing, CsvTextsCannotBreakRowsOrRunAsFormulas)
{
    // A report of its own with one position, so the row under test is the only line after the
    // titles.
    const int maj = addReport(QStringLiteral("2009"), QStringLiteral("5"), 1, 1, 1);
    // Each text starts with a character a spreadsheet would take as the start of a formula (=, +,
    // - or @). The surname carries a line break and a field separator.
    const int id = addPosition(maj, QStringLiteral("@P1"), QStringLiteral("=Z/1"), QDate(2009, 5, 4));
    setPositionColumn(id, "Pesel", QStringLiteral("+80010112345"));
    setPositionColumn(id, "Imie", QStringLiteral("-Anna"));
    setPositionColumn(id, "Nazwisko", QStringLiteral("Nowak\r\nKowal;ska"));
    setPositionColumn(id, "ZlecIlosc", 1);
    setPositionColumn(id, "ZlecBrutto", money("10"));
    RozliczeniaEksport e;
    const QString path = folder.file(QStringLiteral("maj.csv"));
    QString msg;
    ASSERT_TRUE(e.Eksport2CSV(maj, QStringLiteral("Sprawozdanie"), 0, path, msg)) << msg.toStdString();
    // Every row ends in CRLF, so splitting on '\n' leaves the '\r' on each line and an empty piece
    // after the last one.
    const QList<QByteArray> lines = readFile(path).split('\n');
    ASSERT_EQ(lines.size(), 3);  // the titles, one row, the empty rest
    // Traced: a leading =, +, - or @ gets an apostrophe in front. The name is the first name, a
    // space, then the surname, with its CR LF turned into one space. Because the name still holds
    // ";", the whole field is quoted. Numbers use the decimal comma.
    EXPECT_EQ(lines[1].toStdString(),
              std::string("'=Z/1;'+80010112345;\"'-Anna Nowak Kowal;ska\";'@P1;1,00;0,00;10,00;10,00;2,50\r"));
}

// A report with no positions still succeeds and writes the title row alone, ended by one CRLF.
TEST_F(Listing, EmptyReportGivesTheTitlesAlone)
{
    const int pusty = addReport(QStringLiteral("2009"), QStringLiteral("4"), 1, 1, 1);
    RozliczeniaEksport e;
    const QString path = folder.file(QStringLiteral("pusta.csv"));
    QString msg;
    ASSERT_TRUE(e.Eksport2CSV(pusty, QStringLiteral("Sprawozdanie"), 0, path, msg));
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 1);
    // The titles are compared as raw bytes of the single-byte output encoding, not as UTF-8.
    EXPECT_TRUE(bytes.startsWith("Nr ewidencyjny zlecenia/naprawy;PESEL;Imi\xea i nazwisko;"));
}

// The cells of the first sheet of an .xlsx: reference -> (text or number, number format).
struct Cell {
    // The text of the cell: the shared string for t="s" cells, otherwise the raw <v> content.
    QString value;
    // The number format code reached through the cell's style index. It is empty when that style
    // uses no custom format.
    QString format;
};
std::map<QString, Cell> readSheet(const QString &folder, QString &workbook)
{
    // A file that does not parse is reported under its own name along with the reader's error.
    auto parse = [&](const char *name) {
        QString error;
        auto doc = xml::Document::parseFile(folder + QLatin1Char('/') + QString::fromLatin1(name), &error);
        EXPECT_TRUE(doc) << name << error.toStdString();
        return *doc;
    };
    QFile wb(folder + QStringLiteral("/workbook.xml"));
    EXPECT_TRUE(wb.open(QIODevice::ReadOnly));
    workbook = QString::fromUtf8(wb.readAll());
    QStringList strings;
    for (const xml::Node &si : parse("sharedStrings.xml").root().childElements(QStringLiteral("si")))
        strings << si.text();
    const xml::Node styles = parse("styles.xml").root();
    std::map<QString, QString> fmts;
    // Maps numFmtId to formatCode for the custom formats only; the ids of built-in formats get no
    // entry here.
    for (const xml::Node &f : styles.firstChildElement(QStringLiteral("numFmts")).childElements())
        fmts[f.attribute(QStringLiteral("numFmtId")).value_or(QString())] =
            f.attribute(QStringLiteral("formatCode")).value_or(QString());
    QStringList xfs;
    // A style's position in cellXfs is the index that a cell's s attribute names. fmts[...] yields
    // an empty code for any id not collected above.
    for (const xml::Node &x : styles.firstChildElement(QStringLiteral("cellXfs")).childElements())
        xfs << fmts[x.attribute(QStringLiteral("numFmtId")).value_or(QString())];
    std::map<QString, Cell> cells;
    const xml::Node data = parse("sheet1.xml").root().firstChildElement(QStringLiteral("sheetData"));
    for (const xml::Node &row : data.childElements(QStringLiteral("row")))
        for (const xml::Node &c : row.childElements(QStringLiteral("c"))) {
            const QString v = c.firstChildElement(QStringLiteral("v")).text();
            Cell cell;
            // For t="s" the <v> text is an index into the shared strings; an index out of range
            // gives an empty text.
            cell.value = c.attribute(QStringLiteral("t")) == QStringLiteral("s") ? strings.value(v.toInt()) : v;
            // A cell without an s attribute uses style 0.
            cell.format = xfs.value(c.attribute(QStringLiteral("s")).value_or(QStringLiteral("0")).toInt());
            cells[c.attribute(QStringLiteral("r")).value_or(QString())] = cell;
        }
    return cells;
}

TEST_F(Listing, WorkbookReadBackHasSheetNameTitlesValuesAndFormats)
{
    // The amount format: thousands separator, two decimals, and the currency word after an escaped
    // space.
    const QString kwota = QStringLiteral("#,##0.00\\ \"zł\"");
    struct Case {
        const char *name;
        bool empty;
        std::map<QString, Cell> expected;
        const char *range;
    } cases[] = {
        {"positions",
         false,
         {{"A1", {"Nr ewidencyjny zlecenia/naprawy", ""}},
          {"D1", {"Kod vivedizirade/ naprawy", ""}},
          {"I1", {"Dopłata świadczeniobiorcy", ""}},
          {"A2", {"Z/7", ""}},
          {"C2", {"", ""}},  // a Null first name empties the name
          {"D2", {"P;02", ""}},
          {"E2", {"1", "0.00"}},
          {"F2", {"12.34", kwota}},  // 12.345 to grosze, halves to even
          {"G2", {"10", kwota}},
          {"A3", {"Z/3", ""}},
          {"C3", {"Ewa Lis \"Ruda\"", ""}},
          {"E3", {"3", "0.00"}},
          {"F3", {"50", kwota}},
          {"G3", {"-40", kwota}},
          {"H3", {"-30", kwota}},
          {"I3", {"-10", kwota}},
          {"A4", {"Z/2009/0000000000000000022", ""}},
          {"G4", {"125.5", kwota}}},
         "Rozliczenie!$A$1:$I$4"},
        {"no positions: the marker row",
         true,
         {{"A1", {"Nr ewidencyjny zlecenia/naprawy", ""}},
          {"A2", {"FORUPDATE", ""}},
          {"E2", {"0", "0.00"}},
          {"I2", {"0", kwota}}},
         "Rozliczenie!$A$1:$I$2"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The marker case needs a report without positions, made here for month 5.
        const int id = c.empty ? addReport(QStringLiteral("2009"), QStringLiteral("5"), 1, 1, 1) : raport;
        // Both cases write the same path, so the second export replaces the first file.
        const QString path = folder.file(QStringLiteral("lista.xlsx"));
        RozliczeniaEksport e;
        QString msg;
        ASSERT_TRUE(e.Eksport2XLS(id, QStringLiteral("Korekta"), 3, path, msg)) << msg.toStdString();
        ZipExtraction zip;
        ASSERT_TRUE(zip.extract(path)) << zip.errorMessage().toStdString();
        QString workbook;
        const std::map<QString, Cell> cells = readSheet(zip.folder(), workbook);
        // The sheet and the defined name both carry Rozliczenie. The name's range covers the
        // titles plus the data rows: up to row 4 for three positions and row 2 for the marker row.
        EXPECT_TRUE(workbook.contains(QStringLiteral("<sheet name=\"Rozliczenie\"")));
        EXPECT_TRUE(workbook.contains(
            QStringLiteral("<definedName name=\"Rozliczenie\">%1</definedName>").arg(QString::fromLatin1(c.range))))
            << workbook.toStdString();
        for (const auto &[ref, want] : c.expected) {
            SCOPED_TRACE(ref.toStdString());
            const auto it = cells.find(ref);
            // An empty expectation passes when the cell is missing or when its value is empty.
            if (want.value.isEmpty()) {
                EXPECT_TRUE(it == cells.end() || it->second.value.isEmpty());
                continue;
            }
            ASSERT_NE(it, cells.end());
            EXPECT_EQ(it->second.value.toStdString(), want.value.toStdString());
            EXPECT_EQ(it->second.format.toStdString(), want.format.toStdString());
        }
    }
}

// Renaming the finished file into place fails, as on a full or read-only disk.
class FailingRename : public AtomicFile::Operations {
public:
    // Every rename reports the same error and fails, so a fully written file never takes the
    // target's name.
    bool rename(const QString &, const QString &, bool, QString &error) override
    {
        error = QStringLiteral("brak miejsca");
        return false;
    }
};

// For CSV the target exists and the final rename fails; for xlsx a non-empty folder stands at the
// target name. Either way the export must fail, end the progress once, leave the target as it was
// and leave no temporary file behind.
TEST_F(Listing, AFailedWriteKeepsWhatWasThereAndLeavesNoOtherFile)
{
    // A folder of its own, so the entry count below sees only this test's files.
    const QString sub = folder.file(QStringLiteral("listy"));
    ASSERT_TRUE(QDir().mkpath(sub));
    struct Case {
        const char *name;
        bool csv;
        QString path;
    } cases[] = {
        {"csv: the rename fails", true, sub + QStringLiteral("/lista.csv")},
        {"xlsx: a folder stands under the name", false, sub + QStringLiteral("/lista.xlsx")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<AtomicFile::Operations> previous;
        if (c.csv) {
            QFile old(c.path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("stara lista");
            old.close();
            // setOperations returns the operations in use. They are put back right after the
            // export so that later writes rename normally.
            previous = AtomicFile::setOperations(std::make_shared<FailingRename>());
        } else {
            ASSERT_TRUE(QDir().mkpath(c.path + QStringLiteral("/w-srodku")));
        }
        RozliczeniaEksport e;
        QSignalSpy end(&e, &RozliczeniaEksport::EndProgressBar);
        QString msg;
        const bool ok = c.csv ? e.Eksport2CSV(raport, QStringLiteral("Korekta"), 0, c.path, msg)
                              : e.Eksport2XLS(raport, QStringLiteral("Korekta"), 0, c.path, msg);
        if (c.csv)
            AtomicFile::setOperations(previous);
        EXPECT_FALSE(ok);
        // The reason follows the fixed sentence and a CRLF, inside brackets.
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas eksportu!\r\n["))) << msg.toStdString();
        EXPECT_EQ(end.count(), 1);
        if (c.csv)
            EXPECT_EQ(readFile(c.path), QByteArray("stara lista"));
        else
            EXPECT_TRUE(QFileInfo(c.path + QStringLiteral("/w-srodku")).isDir());
        // Exactly one entry remains, the old file or the folder; a leftover temporary file would
        // make it two.
        EXPECT_EQ(QDir(sub).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
        // Removing the target leaves sub empty for the next case.
        if (c.csv)
            QFile::remove(c.path);
        else
            QDir(c.path).removeRecursively();
    }
}

}  // namespace
