/*
 * Drives SrodkiImport, which reads an XML dictionary of items into the catalogue, through its two
 * steps. CheckXMLHead reads the header's branch code and builds the question for the user, and
 * ImportXML writes each przedmiot element as a whole record and undoes everything if one item
 * cannot be stored. The fixture writes files into a temporary directory, makes branch 7 the own
 * one, and records every progress signal as text. The tests also check the messages for refused
 * headers, the stored form of each attribute, progress counts, documents refused before or during
 * parsing, and that ImportXML uses the document that CheckXMLHead read.
 */
#include "catalogue/srodek.h"
#include "catalogue/srodkiimport.h"
#include "catalogue/tests/cataloguedb.h"
#include "platform/core/reasons.h"
#include "platform/xml/tests/hostiledocuments.h"
#include "shell/global.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using cataloguetest::CatalogueDb;

namespace {

class SrodkiImportTest : public ::testing::Test {
protected:
    CatalogueDb db;
    QTemporaryDir dir;
    SrodkiImport import;
    // One string per progress signal in emission order: "init n", "change" or "end".
    QStringList events;

    void SetUp() override
    {
        // Branch 7 is the own branch: a header of " 07 " or "7" gets only the bare question.
        db.setSettings(7);
        QObject::connect(&import, &SrodkiImport::InitProgresBar, [this](int n) { events << QStringLiteral("init %1").arg(n); });
        QObject::connect(&import, &SrodkiImport::ChangeProgresBar, [this] { events << QStringLiteral("change"); });
        QObject::connect(&import, &SrodkiImport::EndProgressBar, [this] { events << QStringLiteral("end"); });
    }

    // Writes the bytes unchanged, truncating any file of the same name, and returns its path.
    // Because the name defaults, successive calls overwrite the same file, which the last test
    // relies on.
    QString file(const QByteArray &xml, const char *name = "slownik.xml")
    {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        return f.fileName();
    }
    // A dictionary of the branch with the items, in the payer's own encoding.
    QString dictionary(const QByteArray &items, const QByteArray &kodOddzialu = "07")
    {
        // Items sit inside naglowek, so the first item is on the fourth line of the file.
        return file("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<slownik>\n <naglowek kod-oddzialu=\"" + kodOddzialu
                    + "\" data=\"2009-01-01\">\n" + items + " </naglowek>\n</slownik>\n");
    }
};

// Every accepted header message ends with this question; a foreign or unknown branch only adds
// lines before it.
const QString kQuestion = QStringLiteral("Operacja doda i zaktualizuje istniejące pozycje w kartotece środków pomocniczych.\n"
                                         "Kontynuować import?");

}  // namespace

TEST_F(SrodkiImportTest, TheHeaderCheckNamesTheSenderOrRefuses)
{
    // The branch code is trimmed and read as a number, so "3" is shown as "03". A namespace prefix
    // on the header is accepted, but the header must be a direct child of the root. A DOCTYPE is
    // refused with its own reason.
    const struct {
        const char *name;
        QByteArray xml;
        bool ok;
        QString msg;  // "%1" stands for the file
    } cases[] = {
        {"own branch", "<s><naglowek kod-oddzialu=\" 07 \"/></s>", true, kQuestion},
        {"another branch", "<s><naglowek kod-oddzialu=\"3\"/></s>", true,
         QStringLiteral("Środki zostały wyeksportowane przez wojewódzki oddział JUV: 03 - Lubelski\n") + kQuestion},
        {"unknown branch", "<s><naglowek kod-oddzialu=\"17\"/></s>", true,
         QStringLiteral("Środki zostały wyeksportowane przez wojewódzki oddział JUV o kodzie: 17\n"
                        "Oddziału o podanym kodzie nie ma na liście wojewódzkich oddziałów!\n")
             + kQuestion},
        {"prefixed header", "<k:s xmlns:k=\"urn:juv\"><k:naglowek kod-oddzialu=\"7\"/></k:s>", true, kQuestion},
        {"no header", "<s><przedmiot kod=\"A\"/></s>", false,
         QStringLiteral("Niepoprawny format pliku: %1 !\nNie odnaleziono nagłówka!")},
        {"header not under the root", "<s><x><naglowek kod-oddzialu=\"7\"/></x></s>", false,
         QStringLiteral("Niepoprawny format pliku: %1 !\nNie odnaleziono nagłówka!")},
        {"no branch code", "<s><naglowek kod=\"7\"/></s>", false,
         QStringLiteral("Niepoprawny format pliku: %1 !\nNie udało się odczytać kodu odziału!")},
        // A refused file names the reason in brackets ("...[" stands for any reason).
        {"branch code not a number", "<s><naglowek kod-oddzialu=\"X\"/></s>", false,
         QStringLiteral("Wystąpił błąd podczas otwarcia pliku: %1\n[Kod oddziału \"X\" nie jest liczbą.]")},
        {"not XML", "to nie jest XML", false, QStringLiteral("Wystąpił błąd podczas otwarcia pliku: %1\n[Błąd XML w wierszu 1: ...[")},
        {"DOCTYPE", "<!DOCTYPE s [<!ENTITY e SYSTEM \"/etc/passwd\">]><s><naglowek kod-oddzialu=\"7\">&e;</naglowek></s>",
         false,
         QStringLiteral("Wystąpił błąd podczas otwarcia pliku: %1\n"
                        "[Dokument XML zawiera deklarację DOCTYPE, której program nie przyjmuje.]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.xml);
        QString msg;
        EXPECT_EQ(import.CheckXMLHead(path, msg), c.ok);
        // The file path is substituted only where the expected text contains %1.
        const QString expected = c.msg.contains(QLatin1String("%1")) ? c.msg.arg(path) : c.msg;
        // An expectation ending in "...[" is compared by prefix only: chopped(4) leaves text up to
        // "wierszu 1: ", and the message must still end with the closing bracket.
        if (expected.endsWith(QLatin1String("...["))) {
            EXPECT_TRUE(msg.startsWith(expected.chopped(4)) && msg.endsWith(QLatin1Char(']'))) << msg.toStdString();
        } else {
            EXPECT_EQ(msg, expected);
        }
    }
    QString msg;
    // A missing file fails as well, and no header check ever emits a progress signal.
    EXPECT_FALSE(import.CheckXMLHead(dir.filePath(QStringLiteral("brak.xml")), msg));
    EXPECT_TRUE(events.isEmpty());
}

// Another program holds the database: the check cannot read the settings and says why, in
// the reason from the program's table, not only that it failed.
TEST_F(SrodkiImportTest, TheHeaderCheckOverADatabaseHeldElsewhereSaysWhy)
{
    // An empty dictionary is enough, because the check fails while reading the settings.
    const QString path = dictionary("");
    // A second connection holds an exclusive lock, and the 50 ms busy timeout makes the settings
    // read give up quickly instead of waiting.
    const auto other = db.open();
    other->exec(QStringLiteral("BEGIN EXCLUSIVE"));
    sqlite3_busy_timeout(Global::gDBConnection->handle(), 50);
    QString msg;
    const bool checked = import.CheckXMLHead(path, msg);
    // The lock is released right after the check, before any assertion, so the fixture's database
    // is usable again.
    other->exec(QStringLiteral("ROLLBACK"));

    EXPECT_FALSE(checked);
    EXPECT_EQ(msg,
              QStringLiteral("Wystąpił błąd podczas importu środków. \n"
                             "Nie udało się odczytać w ustawieniach aplikacji kodu oddziału JUV!\n[%1]")
                  .arg(reasons::database(reasons::Database::Busy)));
}

TEST_F(SrodkiImportTest, StoresEveryAttributeOfAnItem)
{
    // Windows-1250: "Kołnierz" with 0xB3 for "ł".
    const QString path = dictionary(
        "  <przedmiot kod=\" A01 \" kod_sw=\"36.18\" nazwa=\"Ko\xb3nierz\" typ_przedmiotu=\"sp\" aktywny=\"a\" zwrot=\"70\" "
        "limit_cenowy=\"123.45\" limit_ilosciowy=\"2\" okres=\"2.5\" jednostkowa=\" T \" dokladn_wazn=\"R\" "
        "data_od=\"2009-02-01\" comiesieczne=\"T\" rodzaj=\"S\" wym_umiejsc=\"T\" kod_wg_rozp=\"R.A01\" inny=\"x\"/>\n"
        "  <przedmiot kod=\"N01\" typ_przedmiotu=\"XX\" aktywny=\" A\" zwrot=\"20\" rodzaj=\"N\" okres=\"3.5\"/>\n"
        "  <przedmiot kod=\"B01\" aktywny=\"N\" limit_cenowy=\"1,5\"/>\n");
    QString msg;
    ASSERT_TRUE(import.ImportXML(path, msg)) << msg.toStdString();
    // Unknown attributes such as inny are ignored, and the import reports success in a fixed
    // sentence.
    EXPECT_EQ(msg, "Import przedmiotów pomocniczych zakończony pomyślnie.");

    srodekProps a;
    a.setKod(QStringLiteral("A01"));
    ASSERT_TRUE(srodek::Load(a, msg));
    EXPECT_EQ(a.KodSwiadczenia(), "36.18");
    EXPECT_EQ(a.Opis(), "Kołnierz");
    EXPECT_EQ(a.Rodzaj(), "1");
    EXPECT_EQ(a.Refundacja(), Currency::fromWhole(70));
    // limit_cenowy "123.45" loads as fromRaw(1234500).
    EXPECT_EQ(a.LimitCeny(), Currency::fromRaw(1234500));
    EXPECT_EQ(a.IloscSztuk(), Decimal(2));
    EXPECT_EQ(a.okres(), 2);  // halves to even
    // " T " with blanks is trimmed and reads as 1, as do comiesieczne and wym_umiejsc "T".
    EXPECT_EQ(a.CenaJednostkowa(), 1);
    EXPECT_EQ(a.OkresJednostka(), "R");
    EXPECT_EQ(Value::compare(a.DataOd(), Value(QDate(2009, 2, 1))), 0);
    EXPECT_EQ(a.ZaopatrzenieComiesieczne(), 1);
    // typ_przedmiotu "sp" is stored as Typ "S".
    EXPECT_EQ(a.Typ(), "S");
    EXPECT_EQ(a.WymaganeUmiejscowienie(), 1);
    EXPECT_EQ(a.KodWgRozporzadzenia(), "R.A01");
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("Aktywny")), "1");

    EXPECT_EQ(db.column(QStringLiteral("N01"), QStringLiteral("Rodzaj")), "");
    // N01's aktywny " A", with a leading blank, stores "0", while A01's "a" stores "1".
    EXPECT_EQ(db.column(QStringLiteral("N01"), QStringLiteral("Aktywny")), "0");
    // N01's zwrot of 20 reads back as 100.
    EXPECT_EQ(db.column(QStringLiteral("N01"), QStringLiteral("Refundacja")), "100");
    // okres 3.5 is stored as 4, the same half-to-even rounding that turns 2.5 into 2.
    EXPECT_EQ(db.column(QStringLiteral("N01"), QStringLiteral("Okres")), "4");
    EXPECT_EQ(db.column(QStringLiteral("B01"), QStringLiteral("Aktywny")), "0");
    // B01's "1,5" reads back from the column as "1,5", and with no dokladn_wazn its unit is the
    // default "M".
    EXPECT_EQ(db.column(QStringLiteral("B01"), QStringLiteral("LimitCeny")), "1,5");
    EXPECT_EQ(db.column(QStringLiteral("B01"), QStringLiteral("OkresJednostka")), "M");
    EXPECT_EQ(db.column(QStringLiteral("B01"), QStringLiteral("KodSwiadczenia")), "<null>");
    EXPECT_EQ(db.items(), 3);
}

TEST_F(SrodkiImportTest, RewritesStoredItemsWholeAndKeepsTheOthers)
{
    db.addItem({QStringLiteral("A01"), QStringLiteral("stary opis"), "3", "0", "99", "9", "R.OLD", "40.18"});
    db.addItem({QStringLiteral("Z99"), QStringLiteral("spoza pliku"), "1", "1", "5", "1", {}, {}});
    // a01 rewrites the stored A01, and the second C01 replaces the first. An element with no
    // attributes at all is passed over, while one that has attributes but no kod fails the import.
    const QString path = dictionary("  <przedmiot kod=\"a01\" nazwa=\"pierwszy\"/>\n"
                                    "  <przedmiot kod=\"C01\" nazwa=\"pierwszy C\"/>\n"
                                    "  <przedmiot kod=\"C01\" nazwa=\"drugi C\"/>\n"
                                    "  <przedmiot/>\n");
    QString msg;
    ASSERT_TRUE(import.ImportXML(path, msg)) << msg.toStdString();
    // Every column takes the file's value or the default of a new record.
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("Opis")), "pierwszy");
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("Aktywny")), "1");
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("Rodzaj")), "0");
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("LimitCeny")), "<null>");
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("KodSwiadczenia")), "<null>");
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("KodWGRozp")), "");
    EXPECT_EQ(db.column(QStringLiteral("C01"), QStringLiteral("Opis")), "drugi C");
    EXPECT_EQ(db.column(QStringLiteral("Z99"), QStringLiteral("Opis")), "spoza pliku");
    // Three rows: A01 rewritten, Z99 untouched, and one C01 from two elements.
    EXPECT_EQ(db.items(), 3);
}

TEST_F(SrodkiImportTest, ReportsProgressForEveryChildOfTheHeader)
{
    // The header has seven child nodes, the three items plus the four newline text nodes around
    // them, so "init 7" is followed by seven "change" events.
    const QString path = file("<s><naglowek kod-oddzialu=\"7\">\n<przedmiot kod=\"A\"/>\n<przedmiot kod=\"B\"/>\n"
                              "<przedmiot kod=\"C\"/>\n</naglowek></s>");
    QString msg;
    ASSERT_TRUE(import.ImportXML(path, msg));
    EXPECT_EQ(events, QStringList({"init 7", "change", "change", "change", "change", "change", "change", "change", "end"}));
}

TEST_F(SrodkiImportTest, TakesTheRootsChildrenWhenThereIsNoHeader)
{
    // Without a header the root's children are taken: two of them give "init 2", but only the
    // przedmiot element is stored.
    const QString path = file("<s><przedmiot kod=\"A\"/><inny/></s>");
    QString msg;
    ASSERT_TRUE(import.ImportXML(path, msg));
    EXPECT_EQ(events, QStringList({"init 2", "change", "change", "end"}));
    EXPECT_EQ(db.items(), 1);
}

TEST_F(SrodkiImportTest, AFileWithoutItemsWritesNothing)
{
    // Element names are matched exactly, so neither "pozycja" nor "Przedmiot" counts, and the
    // import stops before any progress signal.
    const QString path = dictionary("  <pozycja kod=\"A01\"/>\n  <Przedmiot kod=\"A02\"/>\n");
    QString msg;
    EXPECT_FALSE(import.ImportXML(path, msg));
    EXPECT_EQ(msg, "Plik nie zawiera pozycji z przedmiotami pomocniczymi. Import został przerwany!");
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(db.items(), 0);
}

TEST_F(SrodkiImportTest, AnItemThatCannotBeStoredUndoesTheWholeImport)
{
    db.addItem({QStringLiteral("A01"), QStringLiteral("przed importem")});
    const struct {
        const char *name;
        QByteArray bad;
        const char *reason;
    } cases[] = {
        {"code too long", "<przedmiot kod=\"ABCDEFGHIJKLMNOPQ\"/>", "o kodzie ABCDEFGHIJKLMNOPQ (wiersz 6 pliku)"},
        {"benefit code too long", "<przedmiot kod=\"C02\" kod_sw=\"36.180\"/>", "@KodSwiadczenia"},
        {"start date that is none", "<przedmiot kod=\"C03\" data_od=\"wkrótce\"/>", "@DataOd"},
        {"no code", "<przedmiot nazwa=\"bez kodu\"/>", "pozycji bez kodu"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Events are cleared per case so that last() is this run's final signal.
        events.clear();
        const QString path = dictionary("  <przedmiot kod=\"A01\" nazwa=\"z importu\"/>\n"
                                        "  <przedmiot kod=\"B01\"/>\n  "
                                        + c.bad + "\n  <przedmiot kod=\"B02\"/>\n");
        QString msg;
        EXPECT_FALSE(import.ImportXML(path, msg));
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + path + QLatin1Char('\n')))
            << msg.toStdString();
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.reason))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("Import został wycofany"))) << msg.toStdString();
        // Progress ends even when the import fails.
        EXPECT_EQ(events.last(), "end");
        // A01's earlier write is undone, leaving only the record from before the import.
        EXPECT_EQ(db.items(), 1);
        EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("Opis")), "przed importem");
    }
}

TEST_F(SrodkiImportTest, AnUnreadableFileEndsTheProgress)
{
    QString msg;
    const QString path = file("<s><naglowek kod-oddzialu=\"7\"><przedmiot kod=\"A\"></naglowek></s>");
    EXPECT_FALSE(import.ImportXML(path, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + path + QStringLiteral("\n[Błąd XML w wierszu 1: ")))
        << msg.toStdString();
    // Progress gets only "end": no "init" comes before a document that cannot be read.
    EXPECT_EQ(events, QStringList({"end"}));
    EXPECT_EQ(db.items(), 0);
}

// One item with fifty thousand attributes (half a megabyte) would hold the window for
// most of a minute in the parser; the check and the import refuse it in the words of the
// guard that reads a document before the parser, naming the item's line, and store nothing.
TEST_F(SrodkiImportTest, AFloodOfAttributesIsRefusedBeforeParsing)
{
    QByteArray item = " <przedmiot kod=\"A01\"";
    for (int i = 0; i < 50000; ++i)
        item += " x" + QByteArray::number(i) + "=\"1\"";
    item += "/>\n";
    // The item's line: the fourth of the dictionary.
    const QString refusal = QStringLiteral("Element w wierszu 4 dokumentu XML ma więcej niż %1 atrybutów.]")
                                .arg(xml::Document::MaxAttributesPerElement);
    const QString path = dictionary(item);
    QString checked, imported;
    // The check and the import each read the file and each refuse it.
    EXPECT_FALSE(import.CheckXMLHead(path, checked));
    EXPECT_FALSE(import.ImportXML(path, imported));
    EXPECT_TRUE(checked.endsWith(refusal)) << checked.toStdString();
    EXPECT_TRUE(imported.endsWith(refusal)) << imported.toStdString();
    EXPECT_EQ(db.items(), 0);
}

// A dictionary whose tree would hold more nodes than a tree may (a million: elements
// the import passes over, some three and a half megabytes of them) is refused while it is read.
TEST_F(SrodkiImportTest, ADictionaryOfMoreNodesThanATreeMayHoldIsRefused)
{
    // The valid A01 item comes first, yet nothing is stored, because the whole document is refused
    // while it is read.
    const QString path = dictionary("  <przedmiot kod=\"A01\" nazwa=\"n\"/>\n" + hostilexml::manyNodes(1'000'000));
    const QString refusal = QStringLiteral("Dokument XML wymaga przechowania naraz więcej niż 1000000 węzłów");
    QString msg;
    EXPECT_FALSE(import.CheckXMLHead(path, msg));
    EXPECT_TRUE(msg.contains(refusal)) << msg.left(400).toStdString();
    EXPECT_FALSE(import.ImportXML(path, msg));
    EXPECT_TRUE(msg.contains(refusal)) << msg.left(400).toStdString();
    EXPECT_EQ(db.items(), 0);
}

// The file is replaced between the question and the import: what is imported is the
// document the user was asked about, not whatever the file holds by then.
TEST_F(SrodkiImportTest, ImportsTheDocumentWhoseHeaderWasChecked)
{
    const QString path = dictionary("  <przedmiot kod=\"A01\" nazwa=\"sprawdzony\"/>\n");
    QString msg;
    ASSERT_TRUE(import.CheckXMLHead(path, msg)) << msg.toStdString();
    // The same default file name overwrites path with a different item and branch 03.
    dictionary("  <przedmiot kod=\"B02\" nazwa=\"podmieniony\"/>\n", "03");
    ASSERT_TRUE(import.ImportXML(path, msg)) << msg.toStdString();
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("Opis")), "sprawdzony");
    // Only A01 exists: nothing from the replacement file was stored.
    EXPECT_EQ(db.items(), 1);

    // The next import without a check reads the file as it now stands.
    ASSERT_TRUE(import.ImportXML(path, msg)) << msg.toStdString();
    EXPECT_EQ(db.column(QStringLiteral("B02"), QStringLiteral("Opis")), "podmieniony");
}
