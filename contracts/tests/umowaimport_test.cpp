/*
 * Exercises the contract importer's three stages: UmowaAsZip, which may swap the chosen file for
 * one unpacked from an archive; CheckXMLHead, which fills a umowaProps header and a message; and
 * ImportXML, which writes the contract tables. Each message comes from a Kwl builder whose fields
 * change one aspect of a valid message, and is written to one file in the ContractsDb folder. The
 * fixture records the importer's progress signals in order and reads tables back with SQL. Failure
 * cases compare a sorted snapshot of every contract table taken before and after, to show a
 * refused import changes nothing.
 */
#include "contracts/tests/contractsdb.h"
#include "contracts/tests/kwlfixture.h"
#include "contracts/umowactr.h"
#include "contracts/umowaimport.h"
#include "platform/xml/tests/hostiledocuments.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using contractstest::ContractsDb;
using contractstest::Kwl;

namespace {

// Midnight on the given day; stored and header dates are compared for equality, so any time part
// here would make them differ.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// gtest builds a new fixture object for each test, so db and progress are constructed anew every
// time and nothing recorded carries from one test to the next.
class ImportTest : public ::testing::Test {
protected:
    ContractsDb db;
    // Entries read "init <max> <info>", "change" or "end"; tests compare the whole list or count
    // entries of one kind.
    QStringList progress;  // what the importer raised, in order

    // Every helper writes and reads this one name, so each write replaces the message before it;
    // the archive tests also use it as the zip's name.
    QString path() const { return db.file(QStringLiteral("umowa.kwl")); }

    // Connects all three progress signals to lambdas that capture this; only importers created in
    // import() are connected, so direct ImportXML calls elsewhere add nothing to progress.
    void listen(UmowaImport &import)
    {
        QObject::connect(&import, &UmowaImport::InitProgresBar, [this](int max, const QString &info) {
            progress << QStringLiteral("init %1 %2").arg(max).arg(info);
        });
        QObject::connect(&import, &UmowaImport::ChangeProgresBar, [this] { progress << QStringLiteral("change"); });
        QObject::connect(&import, &UmowaImport::EndProgressBar, [this] { progress << QStringLiteral("end"); });
    }
    // The header check of the message; msg holds its answer.
    bool check(const Kwl &kwl, umowaProps &header, QString &msg)
    {
        // EXPECT rather than ASSERT because the helper returns a value; a failed write is recorded
        // and the check still runs on whatever is on disk.
        EXPECT_TRUE(kwl.write(path()));
        UmowaImport import;
        // "SWD-77" stands for the provider code from the program's settings; a new importer is
        // made for each call, so no state from an earlier check is reused.
        return import.CheckXMLHead(path(), QStringLiteral("SWD-77"), header, msg);
    }
    // The whole import as the window runs it, answering yes to every question.
    bool import(const Kwl &kwl, QString &msg, umowaProps *out = nullptr)
    {
        EXPECT_TRUE(kwl.write(path()));
        UmowaImport import;
        listen(import);
        umowaProps header;
        QString file = path();
        // UmowaAsZip returns true when the import must stop, and it may rewrite file to the path
        // of a message unpacked from an archive, which is why a local copy is passed in. A false
        // header check stops the import too.
        if (import.UmowaAsZip(file, msg) || !import.CheckXMLHead(file, QStringLiteral("SWD-77"), header, msg))
            return false;
        // A successful check can still leave the overwrite question in msg; answering yes means
        // dropping it so that msg afterwards holds only what ImportXML reports.
        msg.clear();
        const bool ok = import.ImportXML(file, header, msg);
        // The header is copied out after ImportXML so callers see the contract id as the import
        // left it, for example 1 kept when a year's contract is replaced.
        if (out)
            *out = header;
        return ok;
    }
    // Returns the single value of the query; binds default to none.
    Value cell(const QString &sql, const std::vector<Value> &binds = {}) { return db.conn().scalar(sql, binds); }
    // First column of every row as display text, in the order the query returns them.
    QStringList column(const QString &sql)
    {
        const Recordset rs = db.conn().query(sql);
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toDisplayString();
        return out;
    }
    // Every row of the seven tables as text, to compare a database before and after.
    QStringList snapshot()
    {
        QStringList out;
        // Each row becomes its table name followed by every field, joined with '|', so rows of
        // different tables cannot be mistaken for each other.
        for (const char *t : {"T_UMOWA", "T_UMOWA_FILIA", "T_UMOWA_PAKIET", "T_UMOWA_PLAN", "T_UMOWA_PRODUKT",
                              "T_UMOWA_SRODEK", "T_UMOWA_SRODEK_OKRES", "T_UMOWA_FILIA_ZAKRESY_LP"}) {
            const Recordset rs = db.conn().query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            for (int r = 0; r < rs.recordCount(); ++r) {
                QStringList row{QLatin1String(t)};
                for (int c = 0; c < rs.fieldCount(); ++c)
                    row << rs.valueAt(r, c).toDisplayString();
                out << row.join(QLatin1Char('|'));
            }
        }
        // Sorting makes the comparison independent of the order in which the database returns
        // rows.
        out.sort();
        return out;
    }
};

}  // namespace

TEST_F(ImportTest, TheHeaderCheckReadsAValidHeader)
{
    umowaProps h;
    // Starts non-empty to show that a successful check clears msg rather than leaving earlier text
    // in it.
    QString msg = QStringLiteral("stale");
    ASSERT_TRUE(check(Kwl(), h, msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
    // No 2024 contract is stored yet, so the id is 0; in the overwrite test below it takes the
    // stored contract's id instead.
    EXPECT_EQ(h.IDUmowy(), 0);
    EXPECT_EQ(h.KodSwiadczeniodawcy(), "SWD-77");
    EXPECT_EQ(h.Rok(), 2024);
    EXPECT_EQ(h.NrGen(), 5);
    EXPECT_EQ(h.OWJUV(), "7");
    EXPECT_EQ(h.KodUmowy(), "07-24-00001-12");
    EXPECT_EQ(h.RodzajSwiadcz(), "12");
    EXPECT_EQ(h.RodzajUmowy(), "U");
    EXPECT_EQ(h.KodAneksu(), "");
    EXPECT_EQ(h.DataPodpisania(), day(2023, 12, 20));
    EXPECT_EQ(h.DataOd(), day(2024, 1, 1));
    EXPECT_EQ(h.DataDo(), day(2024, 12, 31));

    // An annex with the data of another kind of contract placed first: the header carries type
    // "A", the annex code and the annex's own start date, with the same contract code.
    Kwl annex;
    annex.aneks = true;
    annex.otherKindFirst = true;
    umowaProps a;
    ASSERT_TRUE(check(annex, a, msg)) << msg.toStdString();
    EXPECT_EQ(a.RodzajUmowy(), "A");
    EXPECT_EQ(a.KodAneksu(), "AN-1");
    EXPECT_EQ(a.KodUmowy(), "07-24-00001-12");
    EXPECT_EQ(a.DataOd(), day(2024, 3, 1));
    EXPECT_EQ(a.DataDo(), day(2024, 12, 31));
}

TEST_F(ImportTest, TheHeaderCheckRefusesWhatItCannotTake)
{
    // The generic format refusal that most missing-attribute cases extend with one more line.
    const QString F = QStringLiteral("Niepoprawny format pliku: ") + path() + QStringLiteral(" !");
    const QString openError = QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + path();
    // Starts from the valid default message and applies one change, so each case differs from an
    // accepted message in exactly one respect.
    auto with = [](std::function<void(Kwl &)> change) {
        Kwl k;
        change(k);
        return k;
    };
    const struct {
        const char *what;
        Kwl kwl;
        bool ok;
        QString msg;
    } cases[] = {
        {"lower-case type", with([](Kwl &k) { k.typ = QStringLiteral("kwl"); }), true, {}},
        {"version 00.02.02", with([](Kwl &k) { k.wersja = QStringLiteral("00.02.02"); }), true, {}},
        {"year 2008", with([](Kwl &k) { k.rok = QStringLiteral("2008"); }), true, {}},
        {"prefixed root",
         with([](Kwl &k) {
             // A root named with a declared prefix is accepted; in the "prefixed type" case below,
             // a typ attribute that carries a prefix does not count as the type.
             k.rootName = QStringLiteral("n:komunikat");
             k.extraRootAttributes = QStringLiteral("xmlns:n=\"urn:nfz\"");
         }),
         true, {}},
        {"version 00.02.10", with([](Kwl &k) { k.wersja = QStringLiteral("00.02.10"); }), false,
         QStringLiteral("Wskazany plik z umową elektroniczną ma niewłaściwy nr wersji komunikatu: 00.02.10.\n"
                        "Wymagana wersja komunikatu to przynajmniej: '00.02.01'.")},
        {"year 2007", with([](Kwl &k) { k.rok = QStringLiteral("2007"); }), false,
         QStringLiteral("Wskazany plik z umową elektroniczną dotyczy roku wcześniejszego niż 2008. \n"
                        "Wymagane jest, aby plik zawierał umowę z roku 2008 lub późniejszą.")},
        {"another type", with([](Kwl &k) { k.typ = QStringLiteral("KWX"); }), false,
         QStringLiteral("Nipoprawny typ komunikatu. \nNie jest to komunikat z umową KWL!")},
        {"another root", with([](Kwl &k) { k.rootName = QStringLiteral("umowa"); }), false, F},
        {"no type", with([](Kwl &k) { k.dropRootAttributes = {QStringLiteral("typ")}; }), false,
         F + QStringLiteral("\nNie udało się odczytać informacji o typie komunikatu!")},
        {"prefixed type",
         with([](Kwl &k) {
             // With the plain typ attribute removed, the prefixed one added here leaves the
             // message refused as if it had no type at all.
             k.dropRootAttributes = {QStringLiteral("typ")};
             k.extraRootAttributes = QStringLiteral("xmlns:n=\"urn:nfz\" n:typ=\"KWL\"");
         }),
         false, F + QStringLiteral("\nNie udało się odczytać informacji o typie komunikatu!")},
        {"no provider", with([](Kwl &k) { k.dropRootAttributes = {QStringLiteral("kod-swd")}; }), false,
         F + QStringLiteral("\nNie udało się odczytać informacji o kodzie oddziału!")},
        {"no version", with([](Kwl &k) { k.dropRootAttributes = {QStringLiteral("wersja")}; }), false,
         F + QStringLiteral("\nNie udało się odczytać wersji komunikatu!")},
        {"no year", with([](Kwl &k) { k.dropRootAttributes = {QStringLiteral("rok")}; }), false,
         F + QStringLiteral("\nNie udało się odczytać roku w którym ma obowiązywać wczytywana umowa!")},
        {"no generation", with([](Kwl &k) { k.dropRootAttributes = {QStringLiteral("nr-gen")}; }), false,
         F + QStringLiteral("\nNie udało się odczytać numeru generacji!")},
        {"no payer branch", with([](Kwl &k) { k.dropRootAttributes = {QStringLiteral("oddz-juv")}; }), false,
         F + QStringLiteral("\nNie udało się odczytać kodu oddziału JUV!")},
        {"no orthopaedic contract", with([](Kwl &k) { k.rodzajSwiadcz = QStringLiteral("03"); }), false,
         QStringLiteral("Plik KWL nie zawiera umowy w rodzaju zaopatrzenie ortopedyczne i nie może być wczytany do "
                        "programu.\nNależy wskazać plik KWL zawierający umowę w rodzaju zaopatrzenie ortopedyczne")},
        {"a generation that is no whole number", with([](Kwl &k) { k.nrGen = QStringLiteral("99999999999"); }), false,
         openError + QStringLiteral("\n[Przepełnienie")},
    };
    // Among the cases, versions 00.02.02 and year 2008 pass while 00.02.10 and 2007 are refused; a
    // generation of "99999999999" is too large to read as a number and is refused through the
    // open-error form with an overflow reason.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        umowaProps h;
        QString msg;
        EXPECT_EQ(check(c.kwl, h, msg), c.ok);
        // A refusal after an error opening the file carries its reason in brackets.
        if (c.msg.startsWith(openError)) {
            // The bracketed reason varies, so only its start and the closing bracket are checked.
            EXPECT_TRUE(msg.startsWith(c.msg) && msg.endsWith(QLatin1Char(']'))) << msg.toStdString();
        } else {
            EXPECT_EQ(msg, c.msg);
        }
    }

    // Files that are no message at all.
    QByteArray flood = "<komunikat typ=\"KWL\"";
    for (int i = 0; i < 50000; ++i)
        flood += " x" + QByteArray::number(i) + "=\"1\"";
    // Closes the root as an empty element.
    flood += "/>";
    const struct {
        const char *what;
        QByteArray bytes;
        QString reason;  // the start of what follows the sentence in brackets
    } broken[] = {
        {"empty", QByteArray(), QStringLiteral("Błąd XML")},
        {"not well-formed", QByteArray("<komunikat typ=\"KWL\">"), QStringLiteral("Błąd XML w wierszu 1: ")},
        {"with a DOCTYPE",
         QByteArray("<?xml version=\"1.0\"?><!DOCTYPE komunikat [<!ENTITY x \"y\">]>"
                    "<komunikat typ=\"KWL\"/>"),
         QStringLiteral("Dokument XML zawiera deklarację DOCTYPE")},
        {"a contract date that is no date",
         QByteArray("<komunikat typ=\"KWL\" kod-swd=\"S\" wersja=\"00.02.01\" rok=\"2024\" nr-gen=\"1\" oddz-juv=\"7\">"
                    "<dane-umowy rodzaj-swiadcz=\"12\" kod-umowy=\"U\" data-od=\"jutro\"/></komunikat>"),
         QStringLiteral("Wartość \"jutro\" nie jest datą.")},
        {"fifty thousand attributes", flood, QStringLiteral("Element w wierszu 1 dokumentu XML ma więcej niż")},
    };
    // Each is refused with its reason; the flood by the guard that reads a document before
    // the parser, whose check for repeated attributes would take minutes over it.
    for (const auto &b : broken) {
        SCOPED_TRACE(b.what);
        // Raw bytes bypass the Kwl builder so that malformed and hostile texts can be written.
        EXPECT_TRUE(contractstest::writeFile(path(), b.bytes));
        umowaProps h;
        QString msg;
        // An empty provider code is passed, since each of these files is refused while it is being
        // opened, before any provider comparison.
        EXPECT_FALSE(UmowaImport().CheckXMLHead(path(), QString(), h, msg));
        // Every refusal here takes the form open error, newline, the reason in brackets.
        EXPECT_TRUE(msg.startsWith(openError + QStringLiteral("\n[") + b.reason) && msg.endsWith(QLatin1Char(']')))
            << msg.toStdString();
    }
    // The import itself refuses the flood in the same words, and stores nothing.
    umowaProps h;
    QString msg;
    // A valid check first produces a header that ImportXML can be given; the file is then replaced
    // by the flood before a separate importer, which never ran the check, reads it.
    ASSERT_TRUE(check(Kwl(), h, msg)) << msg.toStdString();
    ASSERT_TRUE(contractstest::writeFile(path(), flood));
    UmowaImport import;
    EXPECT_FALSE(import.ImportXML(path(), h, msg));
    EXPECT_EQ(cell(QStringLiteral("SELECT count(*) FROM T_UMOWA")).toInt64(), 0);
    EXPECT_TRUE(msg.contains(QStringLiteral("Element w wierszu 1 dokumentu XML ma więcej niż"))) << msg.toStdString();
}

// A contract whose tree would hold more nodes than a tree may (a million: entries of a
// dictionary the import passes over, some three and a half megabytes of them) is refused while it is
// read, and nothing is stored.
TEST_F(ImportTest, AContractOfMoreNodesThanATreeMayHoldIsRefused)
{
    Kwl kwl;
    // A dictionary of a million entries inserted into an otherwise valid message.
    kwl.extraDictionary = QString::fromLatin1(hostilexml::manyNodes(1'000'000));
    umowaProps h;
    QString msg;
    EXPECT_FALSE(check(kwl, h, msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("Dokument XML wymaga przechowania naraz więcej niż 1000000 węzłów")))
        << msg.left(400).toStdString();
    // A fresh importer that ran no check reads the file itself and is refused in the same way, and
    // no contract row appears.
    UmowaImport import;
    EXPECT_FALSE(import.ImportXML(path(), h, msg));
    EXPECT_EQ(cell(QStringLiteral("SELECT count(*) FROM T_UMOWA")).toInt64(), 0);
}

TEST_F(ImportTest, TheOverwriteQuestionComparesGenerations)
{
    // Contract id 3 for 2024 stored ahead of the cases; the cases put the message's generation
    // below it (4), equal to it (5) and above it (7).
    db.addUmowa(3, 2024, QStringLiteral("STARA"), 5);
    const struct {
        const char *nrGen;
        bool older;
    } cases[] = {{"4", true}, {"5", false}, {"7", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nrGen);
        Kwl k;
        k.nrGen = QString::fromLatin1(c.nrGen);
        umowaProps h;
        QString msg;
        ASSERT_TRUE(check(k, h, msg));
        // The check takes the stored contract's id, so the import that follows replaces that row
        // rather than adding one.
        EXPECT_EQ(h.IDUmowy(), 3);
        const QString older = QStringLiteral("Wczytywana umowa jest starsza niż ta co obecnie znajduje się w bazie.\n");
        // The check still succeeds; msg holds the overwrite question, with the older-contract line
        // only for generation 4.
        EXPECT_EQ(msg, QStringLiteral("Na rok: 2024 została już wczytana umowa.\n") + (c.older ? older : QString())
                           + QStringLiteral("Wczytywana umowa nadpisze tą, która znajduje się w bazie.\n"
                                            "Czy kontynuować import?"));
    }
}

TEST_F(ImportTest, AMessageFillsTheSevenTables)
{
    QString msg;
    umowaProps header;
    ASSERT_TRUE(import(Kwl(), msg, &header)) << msg.toStdString();
    // A successful import reports the importer's Success text.
    EXPECT_EQ(msg, UmowaImport::Success);
    EXPECT_EQ(header.IDUmowy(), 1);
    // Seven dictionary steps each raise one change after "init 7", the two plan steps raise two
    // after "init 2", and a single "end" closes the list.
    EXPECT_EQ(progress, QStringList({"init 7 Import słowników ...", "change", "change", "change", "change", "change",
                                     "change", "change", "init 2 Import planów ...", "change", "change", "end"}));

    umowaProps stored;
    // The contract stored for 2024 is read back through umowaCtr, to show the header fields
    // reached T_UMOWA.
    ASSERT_TRUE(umowaCtr::LoadByRok(stored, 2024, msg));
    EXPECT_EQ(stored.KodUmowy(), "07-24-00001-12");
    EXPECT_EQ(stored.KodSwiadczeniodawcy(), "SWD-77");
    // A plain contract stores its annex code as an empty string value.
    EXPECT_EQ(cell(QStringLiteral("SELECT KodAneksu FROM T_UMOWA")), Value(QString()));

    // Each counter grows before its first row, and every plan position uses a number.
    EXPECT_EQ(column(QStringLiteral("SELECT IDSrodek FROM T_UMOWA_SRODEK ORDER BY 1")), QStringList({"2", "3"}));
    EXPECT_EQ(column(QStringLiteral("SELECT IDSrodekOkres FROM T_UMOWA_SRODEK_OKRES ORDER BY 1")),
              QStringList({"2", "3", "4"}));
    EXPECT_EQ(column(QStringLiteral("SELECT IdSrodek FROM T_UMOWA_SRODEK_OKRES ORDER BY IDSrodekOkres")),
              QStringList({"2", "2", "3"}));
    EXPECT_EQ(column(QStringLiteral("SELECT IDProdukt FROM T_UMOWA_PRODUKT")), QStringList({"2"}));
    // Rows read IDPlanPozycja:Miesiac:IDPakiet:KodKomorki; month 1 takes positions 3 and 4 and
    // month 2 takes 6 and 7, so number 5 is used without a row.
    EXPECT_EQ(column(QStringLiteral("SELECT IDPlanPozycja || ':' || Miesiac || ':' || IDPakiet || ':' || KodKomorki "
                                    "FROM T_UMOWA_PLAN ORDER BY IDPlanPozycja")),
              QStringList({"3:1:9:K1", "4:1:9:K2", "6:2:9:K1", "7:2:10:K1"}));

    const struct {
        const char *sql;
        Value expected;
    } checks[] = {
        {"SELECT TypSrodka FROM T_UMOWA_SRODEK WHERE IDSrodek = 2", Value("2")},
        {"SELECT WymaganeUmiejscowienie FROM T_UMOWA_SRODEK WHERE IDSrodek = 2", Value(2)},
        {"SELECT KodWGRozp FROM T_UMOWA_SRODEK WHERE IDSrodek = 2", Value("P.07")},
        // What the second item does not say stays empty; nothing is taken from the first.
        {"SELECT Nazwa FROM T_UMOWA_SRODEK WHERE IDSrodek = 3", Value(QString())},
        {"SELECT KodSwiadczenia || '/' || KodWGRozp FROM T_UMOWA_SRODEK WHERE IDSrodek = 3", Value("/")},
        {"SELECT WymaganeUmiejscowienie FROM T_UMOWA_SRODEK WHERE IDSrodek = 3", Value(0)},
        {"SELECT TypSrodka FROM T_UMOWA_SRODEK WHERE IDSrodek = 3", Value("3")},
        {"SELECT RodzajOkresu FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value("R")},
        {"SELECT RodzajOkresu FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 3", Value("M")},
        {"SELECT RodzajOkresu FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 4", Value("rk")},
        {"SELECT LimitIlosciowy FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value(Currency::fromWhole(2))},
        {"SELECT LimitCenowy FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value(Currency::fromRaw(1205000))},
        {"SELECT LimitJednostkowy FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value("T")},
        {"SELECT DataOd FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value(day(2024, 1, 1))},
        {"SELECT DataDo FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 3", Value::null()},
        {"SELECT LimitIlosciowy FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 3", Value::null()},
        {"SELECT Krotnosc FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 3", Value::null()},
        {"SELECT Refundacja FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 4", Value(0)},
        {"SELECT Producent FROM T_UMOWA_PRODUKT", Value("Vitea")},
        {"SELECT IdProdHandl FROM T_UMOWA_PRODUKT", Value(101)},
        {"SELECT Miejscowosc FROM T_UMOWA_FILIA", Value("ŁÓDŹ")},
        {"SELECT Count(*) FROM T_UMOWA_PAKIET WHERE IDPakiet = 9 AND KodProduktu = 'KP-9' AND Nazwa = 'Pakiet kul'",
         Value(3)},
        {"SELECT Cena FROM T_UMOWA_PAKIET WHERE IdProdHandl = 101", Value(Currency::fromRaw(125000))},
        {"SELECT Cena FROM T_UMOWA_PAKIET WHERE IdProdHandl = 102", Value(Currency())},
        {"SELECT Cena FROM T_UMOWA_PAKIET WHERE IdProdHandl = 103", Value(Currency::fromRaw(72500))},
        // The contract's only cell became the default branch.
        {"SELECT KodKomorki || ':' || Domyslny FROM T_UMOWA_FILIA_ZAKRESY_LP", Value("K1:1")},
    };
    // Each query's single value is compared, and the SQL is printed on a mismatch.
    for (const auto &c : checks)
        EXPECT_EQ(cell(QLatin1String(c.sql)), c.expected) << c.sql;
}

TEST_F(ImportTest, PlanComesFromTheOrthopaedicContractDataAndTwoCellsSetNoDefault)
{
    // The data of another kind of contract comes first in the message, and a second cell, K2, is
    // added.
    Kwl k;
    k.otherKindFirst = true;
    k.secondCell = true;
    QString msg;
    ASSERT_TRUE(import(k, msg)) << msg.toStdString();
    // The data of the contract of another kind, which comes first, is not the plan.
    EXPECT_EQ(column(QStringLiteral("SELECT KodKomorki FROM T_UMOWA_PLAN ORDER BY IDPlanPozycja")),
              QStringList({"K1", "K2", "K1", "K1"}));
    EXPECT_EQ(cell(QStringLiteral("SELECT KodUmowy FROM T_UMOWA")), Value("07-24-00001-12"));
    // The second cell's address fields are absent from the message and stay null.
    EXPECT_EQ(cell(QStringLiteral("SELECT Ulica FROM T_UMOWA_FILIA WHERE KodKomorki = 'K2'")), Value::null());
    // With one cell the import wrote a single default row (K1:1); with two cells it writes no row
    // at all.
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM T_UMOWA_FILIA_ZAKRESY_LP")), Value(0));
}

TEST_F(ImportTest, ReplacingAYearsContractKeepsItsNumber)
{
    QString msg;
    ASSERT_TRUE(import(Kwl(), msg)) << msg.toStdString();
    // A contract for another year, id 8, whose rows must survive the replacement of the 2024
    // contract.
    db.addUmowa(8, 2023, QStringLiteral("INNY-ROK"));
    db.addChildren(8);  // rows numbered 800
    // Every branch range row is given LpWnioskuOd 5, to see whether the replacement keeps that
    // value.
    db.conn().execute(QStringLiteral("UPDATE T_UMOWA_FILIA_ZAKRESY_LP SET LpWnioskuOd = ?"), {Value(Decimal(5))});

    Kwl again;
    // A changed contract code makes the replaced row visible in T_UMOWA.
    again.kodUmowy = QStringLiteral("07-24-00001-12/A");
    umowaProps header;
    // The check finds the contract from the first import, id 1, and asks about overwriting it.
    ASSERT_TRUE(check(again, header, msg));
    EXPECT_EQ(header.IDUmowy(), 1);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Na rok: 2024 została już wczytana umowa.")));
    // import() connects a new importer, so the earlier run's entries are dropped first.
    progress.clear();
    ASSERT_TRUE(import(again, msg, &header)) << msg.toStdString();
    EXPECT_EQ(header.IDUmowy(), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT IDUmowy || ':' || KodUmowy FROM T_UMOWA ORDER BY 1")),
              QStringList({"1:07-24-00001-12/A", "8:INNY-ROK"}));
    // The new items of contract 1 are numbered 802 and 803, after the 800s rows added for contract
    // 8, rather than starting again at 2.
    EXPECT_EQ(column(QStringLiteral("SELECT IDSrodek FROM T_UMOWA_SRODEK WHERE IDUmowy = 1 ORDER BY 1")),
              QStringList({"802", "803"}));
    EXPECT_EQ(db.count(QStringLiteral("T_UMOWA_SRODEK_OKRES"), 1), 3);
    EXPECT_EQ(db.count(QStringLiteral("T_UMOWA_PAKIET"), 1), 3);
    // Contract 8 keeps its own item untouched.
    EXPECT_EQ(db.count(QStringLiteral("T_UMOWA_SRODEK"), 8), 1);
    // The value set before the replacement is still there afterwards.
    EXPECT_EQ(cell(QStringLiteral("SELECT LpWnioskuOd FROM T_UMOWA_FILIA_ZAKRESY_LP")), Value(Decimal(5)));
}

TEST_F(ImportTest, AFailingImportLeavesTheEarlierContractWhole)
{
    QString msg;
    ASSERT_TRUE(import(Kwl(), msg)) << msg.toStdString();
    // The state after one complete import, which every failing case below must leave exactly as it
    // was.
    const QStringList before = snapshot();

    auto with = [](std::function<void(Kwl &)> change) {
        Kwl k;
        // A new contract code, so any row a failing import did manage to write would show up as a
        // difference in the snapshot.
        k.kodUmowy = QStringLiteral("NOWA");
        change(k);
        return k;
    };
    const struct {
        const char *what;
        Kwl kwl;
        QString msg;
        int changes;
    } cases[] = {
        {"a save fails half-way", with([](Kwl &k) { k.duplicateCell = true; }),
         QStringLiteral("Wystąpił błąd podczas zapisu umowy!\n["), 7},
        {"a required attribute is missing", with([](Kwl &k) { k.jednostkowa = false; }),
         QStringLiteral("Wystąpił błąd podczas importu umowy!\n[Brak atrybutu jednostkowa"), 0},
        {"a byte out of range", with([](Kwl &k) { k.umiejWyk = QStringLiteral("300"); }),
         QStringLiteral("Wystąpił błąd podczas importu umowy!\n[Przepełnienie"), 0},
        {"a period date that is no date", with([](Kwl &k) { k.dataOd = QStringLiteral("jutro"); }),
         QStringLiteral("Wystąpił błąd podczas importu umowy!\n[Wartość \"jutro\" nie jest datą."), 0},
        {"no dictionaries", with([](Kwl &k) { k.slowniki = false; }),
         QStringLiteral("Wystąpił błąd podczas importu umowy!\n[Komunikat nie zawiera elementu slowniki.]"), 0},
    };
    // A failed save after all seven dictionary steps raises seven changes; the other cases are
    // refused while the message is read, before any step completes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        progress.clear();
        EXPECT_FALSE(import(c.kwl, msg));
        EXPECT_TRUE(msg.startsWith(c.msg)) << msg.toStdString();
        // The progress bar is closed exactly once, as the last signal, whether or not the import
        // succeeded.
        EXPECT_EQ(progress.count(QStringLiteral("change")), c.changes);
        EXPECT_EQ(progress.last(), "end");
        EXPECT_EQ(progress.count(QStringLiteral("end")), 1);
        // The earlier contract and every row belonging to it are unchanged.
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ImportTest, TheSideFlagRoundsHalvesToEven)
{
    const struct {
        const char *value;
        int stored;
    } cases[] = {{"2", 2}, {"2.5", 2}, {"3.5", 4}, {"", 0}};
    // "2" is stored as 2, "2.5" as 2 and "3.5" as 4, both halves going to the even neighbour, and
    // an empty value as 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        Kwl k;
        k.umiejWyk = QString::fromLatin1(c.value);
        QString msg;
        ASSERT_TRUE(import(k, msg)) << msg.toStdString();
        // P.07.01 is the item of the default message whose side flag umiejWyk sets.
        EXPECT_EQ(cell(QStringLiteral("SELECT WymaganeUmiejscowienie FROM T_UMOWA_SRODEK WHERE KodSrodka = 'P.07.01'")),
                  Value(c.stored));
    }
}

TEST_F(ImportTest, AWindows1250MessageKeepsItsPolishLetters)
{
    // The valid default message as bytes, edited below before it is written.
    QByteArray bytes = Kwl().xml();
    // The declaration now names windows-1250, so the parser must decode the text with that
    // encoding.
    bytes.replace("encoding=\"UTF-8\"", "encoding=\"windows-1250\"");
    // The UTF-8 bytes of three Polish strings are replaced with the bytes given here; the stored
    // values must come back as the original strings.
    bytes.replace(QStringLiteral("ŁÓDŹ").toUtf8(), QByteArray("\xA3\xD3" "D\x8F"));
    bytes.replace(QStringLiteral("Łódź Centrum").toUtf8(), QByteArray("\xA3\xF3" "d\x9F Centrum"));
    bytes.replace(QStringLiteral("Kula łokciowa").toUtf8(), QByteArray("Kula \xB3okciowa"));
    ASSERT_TRUE(contractstest::writeFile(path(), bytes));
    UmowaImport import;
    umowaProps header;
    QString msg;
    ASSERT_TRUE(import.CheckXMLHead(path(), QStringLiteral("SWD-77"), header, msg)) << msg.toStdString();
    ASSERT_TRUE(import.ImportXML(path(), header, msg)) << msg.toStdString();
    EXPECT_EQ(cell(QStringLiteral("SELECT Miejscowosc || '/' || Nazwa FROM T_UMOWA_FILIA")), Value("ŁÓDŹ/Łódź Centrum"));
    EXPECT_EQ(cell(QStringLiteral("SELECT Nazwa FROM T_UMOWA_SRODEK WHERE IDSrodek = 2")), Value("Kula łokciowa"));
}

TEST_F(ImportTest, ArchivesAreUnpackedIntoAPrivateFolderThatGoesWithTheImporter)
{
    // The archive is written under the fixture's message name, umowa.kwl, so the accepted entries
    // are the ones matching that base name.
    const QString archive = path();
    const QString plain = db.file(QStringLiteral("plain.kwl"));
    ASSERT_TRUE(Kwl().write(plain));
    const struct {
        const char *what;
        std::vector<std::pair<QByteArray, QByteArray>> entries;  // empty: the file is the plain message
        bool stop;
        QString msg;
        QString unpackedAs;
    } cases[] = {
        {"the message under the archive's name", {{"umowa.kwl", Kwl().xml()}}, false, {}, "umowa.kwl"},
        {"the message as .xml in a folder", {{"dane/umowa.xml", Kwl().xml()}, {"czytaj.txt", "x"}}, false, {}, "umowa.xml"},
        {"another letter case", {{"UMOWA.XML", Kwl().xml()}}, false, {}, "UMOWA.XML"},
        {"only another name", {{"kontrakt.xml", Kwl().xml()}}, true,
         QStringLiteral("Wystąpił błąd podczas próby rozpakowania pliku elektronicznej umowy.\n"
                        "Proszę rozpakować plik i spróbować ponownie wykonać funkcję importu umowy."),
         {}},
        {"an entry climbing out", {{"../umowa.xml", Kwl().xml()}}, true,
         QStringLiteral("Archiwum ZIP zawiera niedozwoloną nazwę pliku: ../umowa.xml"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The archive is rewritten for each case, replacing the previous one.
        ASSERT_TRUE(contractstest::writeZip(archive, c.entries));
        QString folder;
        {
            UmowaImport import;
            QString file = archive;
            QString msg;
            EXPECT_EQ(import.UmowaAsZip(file, msg), c.stop);
            EXPECT_EQ(msg, c.msg);
            if (c.stop) {
                // When the unpacking stops, file still names the archive.
                EXPECT_EQ(file, archive);
                continue;
            }
            EXPECT_EQ(QFileInfo(file).fileName(), c.unpackedAs);
            folder = QFileInfo(file).absolutePath();
            // The message is unpacked into its own folder, not next to the archive.
            EXPECT_NE(folder, QFileInfo(archive).absolutePath());
            // The folder gives neither its group nor other users any read permission.
            EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
            umowaProps header;
            // The unpacked message passes the header check from the folder it was placed in.
            ASSERT_TRUE(import.CheckXMLHead(file, QStringLiteral("SWD-77"), header, msg)) << msg.toStdString();
        }
        // Destroying the importer removed the folder it unpacked into.
        EXPECT_FALSE(QFileInfo::exists(folder));
    }

    const struct {
        const char *what;
        QString file;
        bool stop;
        QString msg;
    } plainCases[] = {
        {"a plain message", plain, false, {}},
        {"no file chosen", QStringLiteral("  "), true, QStringLiteral("Nie wybrano pliku.")},
        {"a missing file", db.file(QStringLiteral("brak.kwl")), true,
         QStringLiteral("Nie odnaleziono pliku: ") + db.file(QStringLiteral("brak.kwl"))},
    };
    for (const auto &c : plainCases) {
        SCOPED_TRACE(c.what);
        UmowaImport import;
        QString file = c.file;
        QString msg;
        EXPECT_EQ(import.UmowaAsZip(file, msg), c.stop);
        EXPECT_EQ(msg, c.msg);
        // A file that is not an archive, or one that is refused, leaves the name as it was given.
        EXPECT_EQ(file, c.file);
    }
    // An empty file goes on to the header check, which cannot open it.
    ASSERT_TRUE(contractstest::writeFile(plain, QByteArray()));
    UmowaImport import;
    QString file = plain;
    QString msg;
    // An empty file is not taken as an archive, so UmowaAsZip does not stop the import.
    EXPECT_FALSE(import.UmowaAsZip(file, msg));
}

TEST_F(ImportTest, AZippedMessageOfTheNewerVersionImports)
{
    Kwl k;
    k.wersja = QStringLiteral("00.02.02");
    // Version 00.02.02 zipped as umowa.xml under the archive name umowa.kwl.
    ASSERT_TRUE(k.writeZip(path(), QStringLiteral("umowa.xml")));
    UmowaImport import;
    QString file = path();
    QString msg;
    ASSERT_FALSE(import.UmowaAsZip(file, msg)) << msg.toStdString();
    umowaProps header;
    ASSERT_TRUE(import.CheckXMLHead(file, QStringLiteral("SWD-77"), header, msg)) << msg.toStdString();
    ASSERT_TRUE(import.ImportXML(file, header, msg)) << msg.toStdString();
    EXPECT_EQ(msg, UmowaImport::Success);
    // The four plan positions of the default message are stored under contract 1.
    EXPECT_EQ(db.count(QStringLiteral("T_UMOWA_PLAN"), 1), 4);
}

TEST_F(ImportTest, AContractForAnotherProviderIsRefusedNamingBothCodes)
{
    // The message is addressed to "swd-77 ".
    const struct {
        const char *settings;
        bool ok;
    } cases[] = {{"SWD-77", true}, {" swd-77 ", true}, {"SWD-78", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_TRUE(Kwl().write(path()));
        UmowaImport import;
        umowaProps h;
        QString msg;
        EXPECT_EQ(import.CheckXMLHead(path(), QString::fromLatin1(c.settings), h, msg), c.ok);
        if (c.ok) {
            EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
        } else {
            // The refusal quotes the file's code as 'SWD-77' and the setting trimmed, in its own
            // letter case.
            EXPECT_EQ(msg, QStringLiteral("Wskazana umowa dotyczy świadczeniodawcy o kodzie 'SWD-77', a w ustawieniach "
                                          "programu podano kod świadczeniodawcy '%1'.\nNie można wczytać umowy "
                                          "zawartej z innym świadczeniodawcą.")
                               .arg(QString::fromLatin1(c.settings).trimmed()));
        }
    }
}

TEST_F(ImportTest, AnAttributeMissingFromAnElementLeavesItsFieldEmpty)
{
    Kwl k;
    // A product with only its id and item code, and a package with no code or name, added beside
    // the full ones of the default message.
    k.extraDictionary = QStringLiteral(
        "    <produkt-handlowy id-prod-handl=\"202\" kod-srodka=\"P.07.01\"/>\n"
        "    <pakiet-zaopatrz id-pakietu-zaopatrz=\"10\">\n"
        "      <poz-pak-zaopatrz id-prod-handl=\"202\" cena-brutto=\"1\"/>\n"
        "    </pakiet-zaopatrz>\n");
    QString msg;
    ASSERT_TRUE(import(k, msg)) << msg.toStdString();
    const struct {
        const char *sql;
        Value expected;
    } checks[] = {
        {"SELECT IFNULL(Nazwa, '') || '/' || IFNULL(Producent, '') || '/' || IFNULL(Model, '') || '/' || "
         "IFNULL(KodProdHandl, '') FROM T_UMOWA_PRODUKT WHERE IdProdHandl = 202",
         Value("///")},
        {"SELECT Nazwa FROM T_UMOWA_PRODUKT WHERE IdProdHandl = 101", Value("Kula łokciowa Vitea")},
        {"SELECT IFNULL(KodProduktu, '') || '/' || IFNULL(Nazwa, '') FROM T_UMOWA_PAKIET WHERE IDPakiet = 10",
         Value("/")},
        {"SELECT Count(*) FROM T_UMOWA_PAKIET WHERE IDPakiet = 9 AND Nazwa = 'Pakiet kul'", Value(3)},
    };
    for (const auto &c : checks)
        EXPECT_EQ(cell(QLatin1String(c.sql)), c.expected) << c.sql;
}

// An item that leaves attributes out (the side flag among them) stores them empty or at
// their default, and so does its limit period: nothing of the full item read just before
// it carries over.
TEST_F(ImportTest, AnItemThatLeavesAttributesOutTakesNothingFromTheItemBefore)
{
    Kwl k;
    k.extraDictionary = QStringLiteral(
        "    <prod-qrtek kod-srodka=\"P.09.01\" nazwa=\"Pełny\" kod-swiadcz-mz=\"36.19\" kod-srodka-mz=\"P.09\" "
        "typ=\"PO\" rodzaj-zaopatrz=\"S\" umiej-wyk=\"2\" podstawa_real=\"W\">\n"
        "      <limit-okres obowiaz-od=\"2024-02-01\" obowiaz-do=\"2024-11-30\" rodz-okresu=\"M\" lb-okresow=\"3\" "
        "krotnosc=\"2\" refundacja=\"70\"><limit-ilosc wart-limit-il=\"4\"/>"
        "<limit-ceny wart-limit-ce=\"99.90\" jednostkowa=\"T\"/></limit-okres>\n"
        "    </prod-qrtek>\n"
        "    <prod-qrtek kod-srodka=\"P.09.02\"><limit-okres/></prod-qrtek>\n");
    QString msg;
    ASSERT_TRUE(import(k, msg)) << msg.toStdString();
    // Joins the fields of the query's row with '|', or returns an empty string unless exactly one
    // row comes back.
    const auto row = [&](const char *sql) {
        const Recordset rs = db.conn().query(QLatin1String(sql));
        QStringList out;
        for (int c = 0; rs.recordCount() == 1 && c < rs.fieldCount(); ++c)
            out << rs.valueAt(0, c).toDisplayString();
        return out.join(QLatin1Char('|')).toStdString();
    };
    const char *item = "SELECT Nazwa, KodSwiadczenia, KodWGRozp, TypSrodka, RodzajVivedizirade, "
                       "WymaganeUmiejscowienie, PodstawaRealizacji FROM T_UMOWA_SRODEK WHERE KodSrodka = '%1'";
    const char *period = "SELECT O.DataOd, O.DataDo, O.RodzajOkresu, O.LiczbaOkresow, O.Krotnosc, O.Refundacja, "
                         "O.LimitIlosciowy, O.LimitCenowy, O.LimitJednostkowy FROM T_UMOWA_SRODEK_OKRES O "
                         "JOIN T_UMOWA_SRODEK S ON S.IDSrodek = O.IDSrodek WHERE S.KodSrodka = '%1'";
    const QByteArray fullItem = QString::fromLatin1(item).arg(QLatin1String("P.09.01")).toUtf8();
    const QByteArray bareItem = QString::fromLatin1(item).arg(QLatin1String("P.09.02")).toUtf8();
    const QByteArray fullPeriod = QString::fromLatin1(period).arg(QLatin1String("P.09.01")).toUtf8();
    const QByteArray barePeriod = QString::fromLatin1(period).arg(QLatin1String("P.09.02")).toUtf8();
    // The full item is stored whole, so each empty field below is one the bare item left out.
    EXPECT_EQ(row(fullItem), "Pełny|36.19|P.09|0|S|2|W");
    // The bare item leaves every text field empty and its side flag at 0.
    EXPECT_EQ(row(bareItem), "|||||0|");
    // The price limit 99.90 reads back as "99,9", with a decimal comma and without the trailing
    // zero.
    EXPECT_EQ(row(fullPeriod), "2024-02-01|2024-11-30|M|3|2|70|4|99,9|T");
    // The bare item's empty limit period stores empty fields and a refund of 0.
    EXPECT_EQ(row(barePeriod), "|||||0|||");
}

TEST_F(ImportTest, CellsThatCannotBeToldApartAreRefusedByName)
{
    QString msg;
    ASSERT_TRUE(import(Kwl(), msg)) << msg.toStdString();
    const QStringList before = snapshot();
    const struct {
        const char *what;
        QString cells;
        QString msg;
    } cases[] = {
        {"no code", QStringLiteral("    <komorka nazwa=\"Bez kodu\"/>\n"),
         QStringLiteral("Wystąpił błąd podczas importu umowy!\n[Komórka \"Bez kodu\" (wiersz 26) nie ma kodu.]")},
        {"a blank code", QStringLiteral("    <komorka kod-kom=\"  \" nazwa=\"Puste\"/>\n"),
         QStringLiteral("Wystąpił błąd podczas importu umowy!\n[Komórka \"Puste\" (wiersz 26) nie ma kodu.]")},
        {"codes differing in letter case", QStringLiteral("    <komorka kod-kom=\"k1\" nazwa=\"Mała\"/>\n"),
         QStringLiteral("Wystąpił błąd podczas importu umowy!\n[Kod komórki \"k1\" (wiersz 26) różni się od kodu "
                        "\"K1\" innej komórki tylko wielkością liter.]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Kwl k;
        // A new contract code, so a partly written contract would show up in the snapshot.
        k.kodUmowy = QStringLiteral("NOWA");
        k.extraDictionary = c.cells;
        // A blank code is refused like a missing one, and a code differing from K1 only in letter
        // case is refused as well.
        EXPECT_FALSE(import(k, msg));
        EXPECT_EQ(msg, c.msg);
        EXPECT_EQ(snapshot(), before);
    }
}

// The message is replaced on disk after its header was shown: the import writes the
// contract the user was asked about.
TEST_F(ImportTest, ImportsTheDocumentWhoseHeaderWasChecked)
{
    ASSERT_TRUE(Kwl().write(path()));
    UmowaImport import;
    umowaProps header;
    QString msg;
    ASSERT_TRUE(import.CheckXMLHead(path(), QStringLiteral("SWD-77"), header, msg)) << msg.toStdString();
    Kwl other;
    other.secondCell = true;
    // The file is rewritten with a second cell after the check has read it.
    ASSERT_TRUE(other.write(path()));
    ASSERT_TRUE(import.ImportXML(path(), header, msg)) << msg.toStdString();
    // Only K1 is stored, so ImportXML wrote the document the check had read, not the one now on
    // disk.
    EXPECT_EQ(column(QStringLiteral("SELECT KodKomorki FROM T_UMOWA_FILIA")), QStringList({"K1"}));
}

// An archive without the expected entry leaves no unpacked folder behind, even while
// the importer lives on.
TEST_F(ImportTest, AnArchiveWithoutTheMessageLeavesNoFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The current value is kept so it can be put back at the end of the test.
    const QByteArray previous = qgetenv("TMPDIR");
    // The importer's temporary folders now go to a directory of the test's own, so anything left
    // behind can be seen there.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    ASSERT_TRUE(contractstest::writeZip(path(), {{"kontrakt.xml", Kwl().xml()}}));
    UmowaImport import;
    QString file = path();
    QString msg;
    // The archive holds only an entry under another name, so the unpacking stops.
    EXPECT_TRUE(import.UmowaAsZip(file, msg));
    // The directory is empty while the importer is still alive; on failure the entries left in it
    // are listed.
    EXPECT_TRUE(QDir(tmp.path()).isEmpty())
        << QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(' ').toStdString();
    // Puts back the temporary directory of the rest of the run.
    qputenv("TMPDIR", previous);
}
