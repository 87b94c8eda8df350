/*
 * Tests Global's database openers against a temporary data folder. OpenDB with no name or a blank
 * name opens the file named by Global::gNazwaDB, and it uses the configured password. When a file
 * will not open, OpenDB returns null with a Polish reason, and the engine's own text goes to
 * Error.Log. OpenUserDB opens user.dat or shows its own message. The fixture builds small
 * databases that each hold one marker text in table m, so a test tells which file was opened by
 * reading that marker back.
 */
#include "platform/core/appconfig.h"
#include "platform/core/datafolder.h"
#include "platform/db/connection.h"
#include "shell/global.h"
#include "shell/pytania.h"
#include "testsupport/scripted.h"
#include "testsupport/tempdatafolder.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The heading OpenUserDB puts before its reason. The expected box is this text followed by the
// same reason OpenDB gives for a file that is not a database.
const QString UserDbMessage = QStringLiteral("Wystąpił błąd przy otwarciu bazy z uzytkownikami systemu!\n");

class GlobalTest : public ::testing::Test {
protected:
    // gNazwaDB is global state that OpenDB reads. Clearing it keeps one test's current database
    // from reaching the next test.
    void TearDown() override { Global::gNazwaDB.clear(); }

    // A database in the data folder holding one marker text.
    void makeDb(const QString &name, const QString &marker, const QString &key = AppConfig::databasePassword())
    {
        // The key defaults to the configured password, so by default the file is one OpenDB can
        // read. Passing another key makes a file it must refuse.
        auto c = db::Connection::open(DataFolder::file(name), key, true);
        c->exec(QStringLiteral("CREATE TABLE m (t VARCHAR(10))"));
        c->execute(QStringLiteral("INSERT INTO m VALUES (?)"), {Value(marker)});
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(DataFolder::file(name));
        // An ASSERT in a void helper returns only from the helper, not from the test. A failed
        // open still marks the test as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QString marker(const std::shared_ptr<db::Connection> &c)
    {
        // A null connection reads as an empty string, so a failed open compares unequal to any
        // marker instead of being dereferenced.
        return c ? c->scalar(QStringLiteral("SELECT t FROM m")).text() : QString();
    }

    // Kept as a member so the temporary folder lasts for the whole test.
    testsupport::TempDataFolder folder;
};

TEST_F(GlobalTest, OpenDbWithoutNameOpensTheCurrentDatabase)
{
    makeDb(QStringLiteral("baza.mdb"), QStringLiteral("pierwsza"));
    makeDb(QStringLiteral("baza1.mdb"), QStringLiteral("druga"));

    // With no argument, OpenDB opens the file named by gNazwaDB, so changing the global switches
    // the database.
    Global::gNazwaDB = QStringLiteral("baza.mdb");
    EXPECT_EQ(marker(Global::OpenDB()), QStringLiteral("pierwsza"));
    Global::gNazwaDB = QStringLiteral("baza1.mdb");
    EXPECT_EQ(marker(Global::OpenDB()), QStringLiteral("druga"));
    // A name of only spaces counts as no name, so the current baza1.mdb is opened.
    EXPECT_EQ(marker(Global::OpenDB(QStringLiteral("  "))), QStringLiteral("druga"));
    // An explicit name takes precedence over gNazwaDB.
    EXPECT_EQ(marker(Global::OpenDB(QStringLiteral("baza.mdb"))), QStringLiteral("pierwsza"));
}

TEST_F(GlobalTest, OpenDbUsesTheConfiguredPassword)
{
    // A password with a quote, a semicolon and a non-ASCII letter. OpenDB must open the file with
    // exactly this key, the same one makeDb uses by default.
    AppConfig::setDatabasePassword(QStringLiteral("In'ne;hasło"));
    makeDb(QStringLiteral("baza.mdb"), QStringLiteral("x"));
    Global::gNazwaDB = QStringLiteral("baza.mdb");
    EXPECT_EQ(marker(Global::OpenDB()), QStringLiteral("x"));
}

// A database that does not open gives no connection and shows nothing: the reason, in
// Polish, goes to the caller, which tells the user; SQLite's own words go to the log.
TEST_F(GlobalTest, OpenDbFailuresGiveTheReasonAndNoConnectionAndShowNothing)
{
    // Made with a key other than the configured one, so OpenDB finds a file it cannot read.
    makeDb(QStringLiteral("obca.mdb"), QStringLiteral("x"), QStringLiteral("VZ58KEMX"));
    // A file that exists but holds 2048 bytes of text rather than a database.
    writeFile(QStringLiteral("tekst.mdb"), QByteArray(2048, 'a'));
    // A good baza.mdb exists in the folder, so the two names pointing outside it are refused for
    // the name itself, not because a file is missing.
    makeDb(QStringLiteral("baza.mdb"), QStringLiteral("x"));

    // A wrong key and plain text give the same reason, so the user is not told which of the two it
    // was.
    const QString notOurs = QStringLiteral("plik nie jest bazą danych programu albo jest uszkodzony");
    struct Case {
        const char *name;
        QString reason;
    } cases[] = {
        {"obca.mdb", notOurs},   // another password
        {"tekst.mdb", notOurs},  // not a database at all
        {"brak.mdb",
         QStringLiteral("Nie odnaleziono pliku ") + DataFolder::file(QStringLiteral("brak.mdb"))},  // never made
        {"../baza.mdb",
         QStringLiteral("Nieprawidłowa nazwa pliku bazy danych: \"../baza.mdb\".")},  // outside the folder
        {"/tmp/baza.mdb", QStringLiteral("Nieprawidłowa nazwa pliku bazy danych: \"/tmp/baza.mdb\".")},
    };
    testsupport::Scripted s;  // nothing may be shown
    for (const Case &c : cases) {
        QString error;
        // Each failure must return null and fill error.
        EXPECT_EQ(Global::OpenDB(QString::fromUtf8(c.name), &error), nullptr) << c.name;
        // The test checks startsWith because the reason may carry more text after it, such as the
        // path.
        EXPECT_TRUE(error.startsWith(c.reason)) << error.toStdString();
        // The reason shown to the user must never contain the configured password.
        EXPECT_FALSE(error.contains(AppConfig::databasePassword()));
    }
    EXPECT_TRUE(s.messages().empty());
    // The failed open of a missing file must not create that file.
    EXPECT_FALSE(QFile::exists(DataFolder::file(QStringLiteral("brak.mdb"))));
    QFile log(DataFolder::file(QStringLiteral("Error.Log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // The log names the place of the failure as Global.OpenDB.
    EXPECT_TRUE(logged.contains(QStringLiteral("Global.OpenDB")));
    // Each line names the file the engine's words are about.
    for (const char *name : {"obca.mdb", "tekst.mdb"})
        EXPECT_TRUE(logged.contains(notOurs + QStringLiteral(" (%1: file is encrypted or is not a database)")
                                                  .arg(DataFolder::file(QString::fromLatin1(name)))))
            << name << logged.toStdString();
    // OpenDbFailure puts the general heading before the reason and wraps the reason in square
    // brackets, which is the form a caller shows.
    EXPECT_EQ(Global::OpenDbFailure(notOurs),
              QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!\n[") + notOurs + QLatin1Char(']'));
}

TEST_F(GlobalTest, OpenUserDbWithoutUserDatGivesNothingAndShowsNothing)
{
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    const Global::PinPytania asked(s.pytania());
    // There is no user.dat in the fresh folder, so OpenUserDB gives null, shows no box and does
    // not create the file.
    EXPECT_EQ(Global::OpenUserDB(), nullptr);
    EXPECT_TRUE(s.messages().empty());
    EXPECT_FALSE(QFile::exists(DataFolder::file(QStringLiteral("user.dat"))));
}

TEST_F(GlobalTest, OpenUserDbOpensUserDatOrShowsItsOwnMessage)
{
    // user.dat is made like any other database, with the configured password.
    makeDb(QStringLiteral("user.dat"), QStringLiteral("uzytkownicy"));
    EXPECT_EQ(marker(Global::OpenUserDB()), QStringLiteral("uzytkownicy"));

    // Overwriting user.dat with non-database bytes makes OpenUserDB fail on a file that is
    // present.
    writeFile(QStringLiteral("user.dat"), QByteArray(2048, 'u'));
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    s.expectMessage(UserDbMessage + QStringLiteral("plik nie jest bazą danych programu albo jest uszkodzony"),
                    ui::MsgOk, 48);
    // The expectation is set before OpenUserDB runs, so the one box it shows is matched against
    // it.
    const Global::PinPytania asked(s.pytania());
    EXPECT_EQ(Global::OpenUserDB(), nullptr);
}

}  // namespace
