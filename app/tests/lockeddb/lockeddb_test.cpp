// Every operation a user starts that reads or writes the branch database, run while another
// program holds the database: the user reads the sentence of the operation with the reason
// from the program's one table, never the engine's own words, and nothing is stored.
#include "branches/oddzial.h"
#include "branches/oddzialprops.h"
#include "catalogue/srodek.h"
#include "catalogue/srodekprops.h"
#include "catalogue/srodki.h"
#include "catalogue/srodkiimport.h"
#include "contracts/tests/kwlfixture.h"
#include "contracts/umowactr.h"
#include "contracts/umowaimport.h"
#include "contracts/umowaprops.h"
#include "orders/wniosek.h"
#include "orders/wniosekprops.h"
#include "orders/wnioski.h"
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/wnioskiimport.h"
#include "patients/pacjenci.h"
#include "patients/pacjent.h"
#include "patients/pacjentprops.h"
#include "platform/core/appconfig.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "platform/recordset/recordset.h"
#include "platform/pytania/pytania.h"
#include "schema/dbupdate.h"
#include "schema/testing/migrateddb.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "settlement_export/rozliczeniaeksport.h"
#include "settlement_export/rozliczeniezapis.h"
#include "settlements/lists/rozliczeniapersist.h"
#include "settlements/rozliczenie.h"
#include "settlements/rozliczenieakcje.h"
#include "settlements/rozliczenieimport.h"
#include "shell/files/database.h"
#include "shell/global.h"
#include "shell/pytania.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

namespace {

// The engine's and the C library's own words for the failures a held or broken database
// gives; none of them may reach a user.
QStringList engineWords()
{
    // The list holds a few fixed fragments plus the text the linked SQLite library gives for each
    // listed result code and the C library gives for each listed errno. The check therefore
    // follows whatever wording those libraries actually produce, not a hand-copied spelling.
    QStringList words{QStringLiteral("locked"), QStringLiteral("SQLITE"), QStringLiteral("sqlite"),
                      QStringLiteral("No space"), QStringLiteral("disk I/O")};
    // sqlite3_errstr returns the engine's English description of a result code. Each code listed
    // here is one a held, full, unreadable or damaged database can produce.
    for (const int code :
         {SQLITE_ERROR, SQLITE_BUSY, SQLITE_LOCKED, SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_FULL, SQLITE_IOERR,
          SQLITE_CANTOPEN, SQLITE_READONLY, SQLITE_PERM, SQLITE_NOMEM, SQLITE_CONSTRAINT, SQLITE_PROTOCOL})
        words << QString::fromUtf8(sqlite3_errstr(code));
    // strerror's text follows the locale, hence fromLocal8Bit. These codes cover a full disk, a
    // file too large, I/O, permission and busy failures, which the backup, compaction and restore
    // can meet.
    for (const int code : {ENOSPC, EFBIG, EIO, EACCES, EBUSY})
        words << QString::fromLocal8Bit(std::strerror(code));
    // The words are compared case-insensitively by the test, so the casing of each entry does not
    // matter.
    return words;
}

// The one sentence every operation must show: the program's own reason for a busy database, taken
// from the reasons table. If that table's wording changes, the test follows it.
const QString kBusy = reasons::database(reasons::Database::Busy);

// What the windows pass in to ask: every question is answered yes (so that the
// operation goes on to the database), every file question with a path in the test's
// folder; everything shown is kept.
struct Asked {
    // Each prompt in the order it was asked. Operations without a message argument return these
    // joined by newlines as what the user was told.
    QStringList shown;
    // Set by SetUp to the test's temporary folder, so every file answer points inside it.
    QString folder;
    // The lambdas capture this, so the returned callbacks are only valid while this Asked lives.
    // As a fixture member it lasts the whole test.
    ui::Pytania pytania()
    {
        ui::Pytania p;
        p.komunikat = [this](const QString &prompt, ui::MsgStyle) {
            shown << prompt;
            // Answering yes to every prompt keeps confirmations from ending an operation before it
            // reaches the database.
            return int(ui::MsgYes);
        };
        // Every file dialog is accepted with the same path in the test folder, so an export or
        // save would write there.
        p.plik = [this](const ui::FileQuestion &) { return ui::FileAnswer{true, folder + QStringLiteral("/plik"), 1}; };
        return p;
    }
};

// The parameter is an operation's name, a key into operations(); one test is instantiated per
// entry.
class LockedDatabase : public ::testing::TestWithParam<const char *> {
public:  // the table of operations works on these
    // The migrated branch database. open() gives further connections, one for reading contents()
    // and one for holding the database while an operation runs.
    schematesting::MigratedDb db;
    QTemporaryDir dir;
    Asked asked;
    std::shared_ptr<ustawieniaProps> edited;  // the settings a window has open
    std::int32_t chosen = 0;                  // the row chosen in a list window
    wniosekProps order;                       // the order the list window has read
    RozliczenieImport confirmation;           // the confirmation the report window has checked
    std::int64_t confirmed = 0;               // and the report it names

    // SetUp runs before an operation's prepare. It stores settings with a provider code, contract
    // number and branch, so an operation's own checks of the settings do not stop it before the
    // database.
    void SetUp() override
    {
        // A fatal assertion here ends the test before any operation runs, as there would be no
        // folder for its files.
        ASSERT_TRUE(dir.isValid());
        asked.folder = dir.path();
        // Settings of a supplier that has its provider code, its contract and its branch.
        std::shared_ptr<ustawieniaProps> settings;
        QString msg;
        // The settings are read and written back through the program's own functions while nothing
        // holds the database; a failure prints the program's message.
        ASSERT_TRUE(ustawienia::Load(settings, msg)) << msg.toStdString();
        settings->setOddzialJuv(7);
        settings->setKodDuzedavivaa(QStringLiteral("SWD-77"));
        settings->setNumerUmowy(QStringLiteral("07/2024/Z"));
        settings->setKodOddzialu(QStringLiteral("02"));
        ASSERT_TRUE(ustawienia::Save(settings, msg)) << msg.toStdString();
    }

    // Writes bytes to name in the test folder and returns the path. A failed open or short write
    // is a non-fatal failure, and the path is returned anyway.
    QString file(const char *name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        // The && short-circuits: write is attempted only if the file opened, and a partial write
        // counts as a failure.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << name;
        return path;
    }

    // What every table of the database holds: its rows and a digest of their values, since
    // a deletion that only marks a row keeps the count.
    std::map<std::string, std::string> contents() const
    {
        // Keyed by table name, so a table created or dropped by an operation also makes the maps
        // differ.
        std::map<std::string, std::string> n;
        // A connection of its own, separate from the program's, so reading the contents goes
        // through none of the code under test.
        const auto c = db.open();
        // Names starting with sqlite are the engine's internal tables, such as sqlite_sequence,
        // which are left out of the comparison.
        Recordset tables =
            c->query(QStringLiteral("Select name From sqlite_master Where type = 'table' And name Not Like 'sqlite%'"));
        for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
            const QString name = tables.value(0).toDisplayString();
            // The name is quoted so a table name that is a keyword or has unusual characters still
            // forms a valid query.
            const Recordset rs = c->query(QStringLiteral("Select * From \"%1\"").arg(name));
            QStringList rows;
            for (int r = 0; r < rs.recordCount(); ++r) {
                QStringList values;
                for (int f = 0; f < rs.fieldCount(); ++f)
                    values << rs.valueAt(r, f).toDisplayString();
                // Values are joined with one control character and rows with another. A value
                // moving into a neighbouring field or row therefore changes the digest.
                rows << values.join(QChar(0x1f));
            }
            // Sorting makes the digest independent of the order the engine returns rows in; only
            // the set of rows, duplicates included, counts.
            rows.sort();
            // For a table of 3 rows the entry reads "3 rows, " followed by the 40 hex digits of
            // the SHA-1 of the joined rows. An edit that keeps the count still changes the digits.
            n[name.toStdString()] = std::to_string(rows.size()) + " rows, "
                + QCryptographicHash::hash(rows.join(QChar(0x1e)).toUtf8(), QCryptographicHash::Sha1)
                      .toHex()
                      .toStdString();
        }
        return n;
    }
};

// An empty prepare, written {} in the table, is skipped by the test. run must return all the text
// the user saw, since that is what the test checks.
struct Operation {
    // Runs unlocked first, as the window does before the user confirms (a check of the
    // file, the settings it edits).
    std::function<void(LockedDatabase &)> prepare;
    // The operation itself, under the held database; what it told the user.
    std::function<QString(LockedDatabase &)> run;
};

// The same bytes feed both the transfer head check and the transfer import. The branch code "01"
// in the header is also what the import is given.
QByteArray transferFile()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<komunikat typ=\"PXD\" wersja=\"1.1\">"
           "<naglowek kod-kwad=\"P\" kod-oddzialu=\"01\" id-inst=\"{INST-A}\" data-gen=\"2009-04-02 09:30\" "
           "okres-rok=\"2009\" okres-nr=\"3\" nr-przeslania=\"1\">"
           "<wniosek id=\"011\" id-inst=\"{INST-A}\" dok-rodz=\"Z\" dok-nr=\"D/1\" pesel=\"80010112345\" "
           "nazwisko=\"NOWAK\" data-real=\"2009-03-10\" aktywny=\"A\" zlec-typ=\"S\"><srodek kod=\"P01\" "
           "ilosc-szt=\"1\" rzecz-wart=\"10.00\" kwota-ref=\"8.00\" doplata-pac=\"2.00\" limit=\"10.00\"/></wniosek>"
           "</naglowek></komunikat>";
}

// A monthly report row for January 2024 with Id 1, built in memory and handed to the report
// window's actions as that window would.
RaportWiersz raport()
{
    RaportWiersz r;
    r.Id = 1;
    r.Rok = 2024;
    r.Okres = 1;
    r.NrDokumentu = 1;
    r.RozliczTyp = QStringLiteral("W");
    r.DataRaportu = QDateTime(QDate(2024, 2, 1), QTime(10, 0));
    r.TypOkresu = QStringLiteral("M");
    r.RodzajWysylki = QStringLiteral("Sprawozdanie");
    return r;
}

// January 2024, the period the exports, the orders list and the report generation are asked for.
const QDate kOd(2024, 1, 1);
const QDate kDo(2024, 1, 31);

// A confirmation from the payer of the report "R/1" of January 2024, with a finding on
// the report and on one of its positions.
QByteArray confirmationFile()
{
    // id-swd matches the provider code SetUp saves, and id-dok-rozl "R/1" with year 2024 matches
    // the report that the confirmation import's prepare stores, so the unlocked head check can
    // pass.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<komunikat typ=\"P_QRT\" czas-gen=\"2024-02-10T10:00:00\">"
           "<swiadczeniodawca id-swd=\"SWD-77\"/><potw-spraw-rozlicz-qrtek id-dok-rozl=\"R/1\" nr-korekty=\"0\" "
           "nr-przeslania=\"1\" rok=\"2024\" miesiac=\"1\"><problem waga=\"W\" kod=\"K1\" opis=\"raport\"/>"
           "<potw-poz-spraw-qrtek><potw-poz-rozl-qrtek id-poz-rozl=\"1\" id-inst=\"{INST-1}\">"
           "<problem waga=\"B\" kod=\"K2\" opis=\"pozycja\"/></potw-poz-rozl-qrtek></potw-poz-spraw-qrtek>"
           "</potw-spraw-rozlicz-qrtek></komunikat>\n";
}

// A patient as the patient window fills one in.
void fillPatient(pacjentProps &p)
{
    // The same identity the order-save operation uses.
    p.setPesel(QStringLiteral("44051401359"));
    p.setNazwisko(QStringLiteral("NOWAK"));
    p.setImie(QStringLiteral("JAN"));
}

// An item of the catalogue, stored before the database is held; its id.
std::int32_t storedItem()
{
    // Saved by code, then loaded back by code to learn the id the database gave it. An id of 0
    // means the load found nothing.
    srodekProps item;
    item.setKod(QStringLiteral("A01"));
    item.setOpis(QStringLiteral("kołnierz"));
    QString msg;
    // EXPECT, not ASSERT, because gtest's fatal assertions only work in functions returning void.
    // A failure is recorded and the id is still returned.
    EXPECT_TRUE(srodek::Save(item, msg)) << msg.toStdString();
    srodekProps stored;
    stored.setKod(QStringLiteral("A01"));
    EXPECT_TRUE(srodek::Load(stored, msg)) << msg.toStdString();
    EXPECT_NE(stored.id(), 0);
    return stored.id();
}

// What an operation that must fail told the user through its message.
QString refusal(const std::function<bool(QString &msg)> &operation)
{
    // The operation must return false. Its msg is returned even if it returned true, so the checks
    // on the text still run and report what was said.
    QString msg;
    EXPECT_FALSE(operation(msg));
    return msg;
}

const std::map<std::string, Operation> &operations()
{
    // A function-local static, built once and shared by the name list and every test. std::map
    // keeps the keys sorted, which sets the order of the instantiated tests.
    static const std::map<std::string, Operation> ops = {
        // --- imports
        {"item dictionary import",
         {{},
          [](LockedDatabase &t) {
              // Written fresh in the test folder for each run, so no file from another test is
              // read.
              const QString path = t.file("slownik.xml",
                                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<slownik>"
                                          "<naglowek kod-oddzialu=\"07\" data=\"2009-01-01\">"
                                          "<przedmiot kod=\"A01\" nazwa=\"z importu\"/></naglowek>"
                                          "</slownik>\n");
              // This entry checks the result and message itself instead of using refusal(),
              // because it also requires the rollback sentence.
              SrodkiImport import;
              QString msg;
              EXPECT_FALSE(import.ImportXML(path, msg));
              // Nothing changed, and the user is told so.
              EXPECT_TRUE(msg.contains(QStringLiteral("Import został wycofany"))) << msg.toStdString();
              return msg;
          }}},
        {"contract import",
         {{},
          [](LockedDatabase &t) {
              // The contract file is written fresh; the header stays default, since no head check
              // runs before this held import.
              const QString path = t.dir.filePath(QStringLiteral("umowa.xml"));
              EXPECT_TRUE(contractstest::Kwl().write(path));
              UmowaImport import;
              umowaProps header;
              return refusal([&](QString &msg) { return import.ImportXML(path, header, msg); });
          }}},
        {"orders transfer import",
         {{},
          [](LockedDatabase &t) {
              const QString path = t.file("wnioski.xml", transferFile());
              WnioskiImport import;
              // "01" is the same branch code the transfer file's header carries.
              return refusal([&](QString &msg) { return import.ImportXML(path, QStringLiteral("01"), msg); });
          }}},
        {"orders transfer check",
         {{},
          [](LockedDatabase &t) {
              // The branch list cannot be read: that is told, not that the branch is missing.
              const QString path = t.file("wnioski.xml", transferFile());
              WnioskiImport import;
              QString kod, msg;
              bool obowiazkowe = false;
              // obowiazkowe and kod are outputs of the head check, unused here; only the failure
              // and its message count.
              EXPECT_FALSE(import.CheckXMLHead(path, kod, obowiazkowe, msg));
              EXPECT_FALSE(msg.contains(QStringLiteral("nie ma na"))) << msg.toStdString();
              return msg;
          }}},
        {"payer confirmation check",
         {{},
          [](LockedDatabase &t) {
              // With the database held, the report named by the confirmation cannot be looked up.
              // The message must give the busy reason and not claim a mismatch.
              const QString path = t.file("potwierdzenie.xml", confirmationFile());
              RozliczenieImport import;
              std::int64_t id = 0;
              QString msg;
              EXPECT_FALSE(import.CheckXMLHead(path, id, msg));
              EXPECT_FALSE(msg.contains(QStringLiteral("nie zgadza się"))) << msg.toStdString();
              return msg;
          }}},
        {"payer confirmation import",
         {[](LockedDatabase &t) {
              // The named report is stored while the database is free. Because prepare runs before
              // the baseline, this row is part of the expected contents.
              t.db.conn().execute(
                  QStringLiteral("Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, "
                                 "RodzajWysylki, Status, IsRozliczPrzyrost, IdInstalacji, DataGeneracji, KwotaBrutto, "
                                 "NumerWysylki, RefundacjaJuv, IdDokRozl) "
                                 "Values ('2024', 'M', '1', 'W', 1, 'S', 1, 1, '{INST-1}', ?, 0, 1, 0, 'R/1')"),
                  {Value(QDateTime(QDate(2024, 2, 1), QTime(10, 0)))});
              QString msg;
              // A fatal assertion inside this lambda only returns from the lambda, not from the
              // test. The head check fills t.confirmed and leaves the parsed file in
              // t.confirmation for run.
              ASSERT_TRUE(
                  t.confirmation.CheckXMLHead(t.file("potwierdzenie.xml", confirmationFile()), t.confirmed, msg))
                  << msg.toStdString();
          },
          [](LockedDatabase &t) {
              return refusal([&](QString &msg) {
                  // The path prepare wrote is rebuilt from its name, so run imports the very file
                  // the head check accepted.
                  return t.confirmation.ImportXML(t.dir.filePath(QStringLiteral("potwierdzenie.xml")), t.confirmed,
                                                  msg);
              });
          }}},
        // --- exports
        {"orders export XML",
         {{},
          [](LockedDatabase &) {
              // nr and fileName are outputs. "02" is the branch code SetUp stored in the settings.
              wnioskiEksport e;
              std::int32_t nr = 0;
              QString fileName;
              QByteArray bytes;
              return refusal([&](QString &msg) {
                  return e.Eksport2XML(kOd, kDo, QStringLiteral("02"), nr, fileName, bytes, msg);
              });
          }}},
        {"orders listing",
         {{},
          [](LockedDatabase &t) {
              wnioskiEksport e;
              return refusal([&](QString &msg) {
                  return e.Eksport2CSV(kOd, kDo, t.dir.filePath(QStringLiteral("wnioski.csv")), msg);
              });
          }}},
        {"settlement message",
         {{},
          [](LockedDatabase &) {
              RozliczeniaEksport e;
              QString fileName;
              QByteArray bytes;
              return refusal([&](QString &msg) { return e.Eksport2XML(1, 1, fileName, bytes, false, msg); });
          }}},
        {"settlement CSV",
         {{},
          [](LockedDatabase &t) {
              RozliczeniaEksport e;
              return refusal([&](QString &msg) {
                  return e.Eksport2CSV(1, QStringLiteral("Sprawozdanie"), 0, t.dir.filePath(QStringLiteral("r.csv")),
                                        msg);
              });
          }}},
        {"settlement Excel",
         {{},
          [](LockedDatabase &t) {
              RozliczeniaEksport e;
              return refusal([&](QString &msg) {
                  return e.Eksport2XLS(1, QStringLiteral("Sprawozdanie"), 0, t.dir.filePath(QStringLiteral("r.xlsx")),
                                        msg);
              });
          }}},
        {"report save",
         {{},
          [](LockedDatabase &t) {
              // This save has no message argument; its refusal reaches the user only through the
              // prompts, which are returned.
              EXPECT_FALSE(RozliczenieZapis::exportReport(1, t.asked.pytania()));
              return t.asked.shown.join(QLatin1Char('\n'));
          }}},
        // --- listings
        {"settlement reports list",
         {{},
          [](LockedDatabase &) {
              std::optional<Recordset> rs;
              return refusal([&](QString &msg) {
                  return RozliczeniaPersist().Load(QStringLiteral("2024"), QStringLiteral("1"), rs, msg);
              });
          }}},
        {"orders list",
         {{},
          [](LockedDatabase &) {
              std::optional<Recordset> rs;
              return refusal([&](QString &msg) { return wnioski::Load(kOd, kDo, rs, msg); });
          }}},
        {"patients list",
         {{},
          [](LockedDatabase &) {
              Recordset rs;
              return refusal([&](QString &msg) { return pacjenci::Load(rs, msg); });
          }}},
        // --- the report window's actions
        {"report generation",
         {{},
          [](LockedDatabase &t) {
              std::int64_t id = 0;
              std::uint8_t status = 0;
              QString msg;
              // Both msg and the prompts are returned, since the generation may tell the user
              // through either.
              EXPECT_FALSE(rozliczenie::UtworzRozliczenie(kOd, kDo, QStringLiteral("W"), QString(), id, status, msg,
                                                          t.asked.pytania()));
              return msg + t.asked.shown.join(QLatin1Char('\n'));
          }}},
        {"report regeneration",
         {{},
          [](LockedDatabase &t) {
              // The result is not checked; only what was shown and that nothing was stored count.
              rozliczenieAkcje::Regeneruj(raport(), t.asked.pytania());
              return t.asked.shown.join(QLatin1Char('\n'));
          }}},
        {"report approval",
         {{},
          [](LockedDatabase &t) {
              // The callback always yields a document number, so the approval is not stopped by a
              // declined or missing number before it reaches the database.
              rozliczenieAkcje::Zatwierdz(
                  raport(), [] { return std::optional<QString>(QStringLiteral("FIN/1")); }, t.asked.pytania());
              return t.asked.shown.join(QLatin1Char('\n'));
          }}},
        {"report deletion",
         {{},
          [](LockedDatabase &t) {
              rozliczenieAkcje::Usun(raport(), t.asked.pytania());
              return t.asked.shown.join(QLatin1Char('\n'));
          }}},
        // --- saves
        {"order save",
         {{},
          [](LockedDatabase &) {
              wniosekProps w;
              w.setPesel(QStringLiteral("44051401359"));
              w.setNazwisko(QStringLiteral("NOWAK"));
              w.setImie(QStringLiteral("JAN"));
              w.setData(QDate(2024, 1, 10));
              // Marked dirty as an edited order in the window would be before it is saved.
              w.setIsDirty(true);
              return refusal([&](QString &msg) { return wniosek::Save(w, msg); });
          }}},
        {"patient save",
         {{},
          [](LockedDatabase &) {
              pacjentProps p;
              fillPatient(p);
              return refusal([&](QString &msg) { return pacjent::Save(p, msg); });
          }}},
        {"settings save",
         {[](LockedDatabase &t) {
              QString msg;
              // Loaded while free, as the settings window holds them, with one field changed so
              // the save has something new to write.
              ASSERT_TRUE(ustawienia::Load(t.edited, msg)) << msg.toStdString();
              t.edited->setNumerUmowy(QStringLiteral("08/2024/Z"));
          },
          [](LockedDatabase &t) {
              // Saves the very object prepare loaded and changed.
              return refusal([&](QString &msg) { return ustawienia::Save(t.edited, msg); });
          }}},
        {"settings read",
         {{},
          [](LockedDatabase &) {
              std::shared_ptr<ustawieniaProps> settings;
              return refusal([&](QString &msg) { return ustawienia::Load(settings, msg); });
          }}},
        // --- deletions, of a row the list window shows
        {"patient deletion",
         {[](LockedDatabase &t) {
              pacjentProps p;
              fillPatient(p);
              QString msg;
              // Saved while free; the id the save assigned becomes the row the list window would
              // have chosen.
              ASSERT_TRUE(pacjent::Save(p, msg)) << msg.toStdString();
              t.chosen = p.id();
          },
          [](LockedDatabase &t) { return refusal([&](QString &msg) { return pacjent::Delete(t.chosen, msg); }); }}},
        {"order deletion",
         {[](LockedDatabase &t) {
              // Inserted with SQL, and its rowid read straight after on the same connection, so
              // the id is this insert's.
              t.db.conn().execute(QStringLiteral(
                                      "Insert Into T_WNIOSKI (Pesel, Nazwisko, Imie, Data, Aktywny, LpWniosku) "
                                      "Values ('44051401359', 'NOWAK', 'JAN', ?, '1', 1)"),
                                  {Value(QDateTime(QDate(2024, 1, 10), QTime(0, 0)))});
              // The list window reads the order before it asks whether to delete it.
              t.order.setid(int(t.db.conn().lastInsertRowId()));
              QString msg;
              // The order is read through the program's own loader, so the deletion gets a fully
              // filled order as the window would pass.
              ASSERT_TRUE(wniosek::Load(t.order, msg)) << msg.toStdString();
          },
          [](LockedDatabase &t) { return refusal([&](QString &msg) { return wniosek::Delete(t.order, msg); }); }}},
        {"item deletion",
         {[](LockedDatabase &t) { t.chosen = storedItem(); },
          [](LockedDatabase &t) { return refusal([&](QString &msg) { return srodek::Delete(t.chosen, msg); }); }}},
        {"item dictionary deletion",
         {[](LockedDatabase &) { storedItem(); },
          [](LockedDatabase &) { return refusal([&](QString &msg) { return Srodki::DeleteAll(msg); }); }}},
        {"branch deletion",
         {[](LockedDatabase &) {
              // A branch other than the settings' "02", stored while free so the deletion names an
              // existing row.
              oddzialProps branch;
              branch.setKod(QStringLiteral("03"));
              branch.setNazwa(QStringLiteral("Filia w Radomiu"));
              QString msg;
              ASSERT_TRUE(oddzial::Save(branch, msg)) << msg.toStdString();
          },
          [](LockedDatabase &) {
              return refusal([&](QString &msg) { return oddzial::Delete(QStringLiteral("03"), msg); });
          }}},
        {"contract deletion",
         {[](LockedDatabase &t) {
              const QString path = t.dir.filePath(QStringLiteral("umowa.xml"));
              ASSERT_TRUE(contractstest::Kwl().write(path));
              UmowaImport import;
              umowaProps header;
              QString msg;
              // The head check fills header with the contract's data, which the import needs; the
              // contract is then read back by year 2024 for its id.
              ASSERT_TRUE(import.CheckXMLHead(path, QStringLiteral("SWD-77"), header, msg)) << msg.toStdString();
              ASSERT_TRUE(import.ImportXML(path, header, msg)) << msg.toStdString();
              umowaProps stored;
              ASSERT_TRUE(umowaCtr::LoadByRok(stored, 2024, msg)) << msg.toStdString();
              ASSERT_NE(stored.IDUmowy(), 0);
              t.chosen = stored.IDUmowy();
          },
          [](LockedDatabase &t) {
              return refusal([&](QString &msg) { return umowaCtr::DeleteUmowa(t.chosen, msg); });
          }}},
        // --- the database files
        {"backup",
         {{},
          [](LockedDatabase &t) {
              // Kept alive for the whole call. BackupDB takes no questions argument, yet what it
              // asks is collected in t.asked, which the returned text includes.
              const Global::PinPytania asked(t.asked.pytania());
              QString name, error;
              EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), t.dir.filePath(QStringLiteral("kopia.mdb")),
                                              QDateTime(QDate(2024, 2, 1), QTime(10, 0)), name, &error));
              return error + t.asked.shown.join(QLatin1Char('\n'));
          }}},
        {"compaction",
         {{},
          [](LockedDatabase &t) {
              const Global::PinPytania asked(t.asked.pytania());
              QString error;
              // The program's database is named as in the list of databases, not by the test's
              // path.
              EXPECT_FALSE(dataBase::CompactDB(QStringLiteral("baza.mdb"), &error));
              return error + t.asked.shown.join(QLatin1Char('\n'));
          }}},
        {"restore",
         {[](LockedDatabase &t) {
              // A backup that differs from the database: the template, before the settings.
              ASSERT_TRUE(schematesting::copyMigratedBranch(t.dir.filePath(QStringLiteral("kopia.bak"))));
          },
          [](LockedDatabase &t) {
              // prepare has left a copy in the folder that differs from the database, so the
              // restore has real work to refuse.
              const Global::PinPytania asked(t.asked.pytania());
              QString error;
              EXPECT_FALSE(dataBase::RestoreBackupDB(t.dir.filePath(QStringLiteral("kopia.bak")),
                                                     QStringLiteral("baza.mdb"), &error));
              // Refused before the program let go of the database, which stays open to work on.
              EXPECT_TRUE(Global::gDBConnection);
              return error + t.asked.shown.join(QLatin1Char('\n'));
          }}},
        {"schema update",
         {{},
          [](LockedDatabase &) {
              // With the database held the update is expected to refuse, not to apply or skip its
              // steps.
              DBUpdate update;
              return refusal([&](QString &msg) { return update.UpdateLocalDB(msg); });
          }}},
    };
    return ops;
}

// gtest keeps the const char pointers, so they point into a static vector of names that lasts for
// the whole program.
std::vector<const char *> operationNames()
{
    static std::vector<std::string> names;
    std::vector<const char *> out;
    for (const auto &[name, op] : operations())
        names.push_back(name);
    for (const std::string &n : names)
        out.push_back(n.c_str());
    return out;
}

// The order matters. prepare runs while the database is free, the baseline is read, the database
// is held only around run, then released so contents() can read it again.
TEST_P(LockedDatabase, TellsTheReasonInPolishAndStoresNothing)
{
    // at() would throw for an unknown name; every name comes from this same map, so each one is
    // found.
    const Operation &op = operations().at(GetParam());
    if (op.prepare)
        op.prepare(*this);
    // Taken after prepare, so rows prepare stored are expected; only a change made by run shows as
    // a difference.
    const std::map<std::string, std::string> before = contents();

    // Another program writes the database for longer than the wait for it, which is kept
    // short here.
    const auto other = db.open();
    // A second connection takes an exclusive transaction, so the program's connection meets a busy
    // database for its reads and writes alike until the rollback.
    other->exec(QStringLiteral("BEGIN EXCLUSIVE"));
    // The program's connection retries a busy database for 50 milliseconds before the engine
    // returns SQLITE_BUSY, so each operation fails quickly.
    sqlite3_busy_timeout(Global::gDBConnection->handle(), 50);
    const QString shown = op.run(*this);
    // Rolled back, not committed, so the holding connection itself changes nothing, and contents()
    // can read again.
    other->exec(QStringLiteral("ROLLBACK"));

    // A substring check: the operation may wrap the reason in its own sentence.
    EXPECT_TRUE(shown.contains(kBusy)) << shown.toStdString();
    for (const QString &w : engineWords())
        EXPECT_FALSE(shown.contains(w, Qt::CaseInsensitive))
            << "\"" << w.toStdString() << "\" in " << shown.toStdString();
    // The backup and the compaction close the open database for their copy; held, it
    // cannot be opened again, which they tell with the same reason (above). A connection
    // that is left has no transaction open.
    if (Global::gDBConnection) {
        // Both the wrapper's own count and the engine's autocommit flag are checked, so an open
        // transaction is caught however it was begun.
        EXPECT_EQ(Global::gDBConnection->transactionDepth(), 0);
        EXPECT_TRUE(sqlite3_get_autocommit(Global::gDBConnection->handle()));
    }
    // The map comparison prints both maps on a mismatch, naming the changed table and its count
    // and digest.
    EXPECT_EQ(contents(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, LockedDatabase, ::testing::ValuesIn(operationNames()),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name;
                             // gtest names allow only letters, digits and underscores, so "orders
                             // export XML" becomes "orders_export_XML".
                             for (const char *c = info.param; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
