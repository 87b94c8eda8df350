#include "platform/core/appconfig.h"
#include "platform/core/datafolder.h"
#include "platform/db/connection.h"
#include "shell/global.h"
#include "testsupport/scripted.h"
#include "testsupport/tempdatafolder.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString OpenDbMessage = QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!\n");
const QString UserDbMessage = QStringLiteral("Wystąpił błąd przy otwarciu bazy z uzytkownikami systemu!\n");

class GlobalTest : public ::testing::Test {
protected:
    void TearDown() override { Global::gNazwaDB.clear(); }

    // A database in the data folder holding one marker text.
    void makeDb(const QString &name, const QString &marker, const QString &key = AppConfig::databasePassword())
    {
        auto c = db::Connection::open(DataFolder::file(name), key, true);
        c->exec(QStringLiteral("CREATE TABLE m (t VARCHAR(10))"));
        c->execute(QStringLiteral("INSERT INTO m VALUES (?)"), {Value(marker)});
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(DataFolder::file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QString marker(const std::shared_ptr<db::Connection> &c)
    {
        return c ? c->scalar(QStringLiteral("SELECT t FROM m")).text() : QString();
    }

    testsupport::TempDataFolder folder;
};

TEST_F(GlobalTest, OpenDbWithoutNameOpensTheCurrentDatabase)
{
    makeDb(QStringLiteral("baza.mdb"), QStringLiteral("pierwsza"));
    makeDb(QStringLiteral("baza1.mdb"), QStringLiteral("druga"));

    Global::gNazwaDB = QStringLiteral("baza.mdb");
    EXPECT_EQ(marker(Global::OpenDB()), QStringLiteral("pierwsza"));
    Global::gNazwaDB = QStringLiteral("baza1.mdb");
    EXPECT_EQ(marker(Global::OpenDB()), QStringLiteral("druga"));
    EXPECT_EQ(marker(Global::OpenDB(QStringLiteral("  "))), QStringLiteral("druga"));
    EXPECT_EQ(marker(Global::OpenDB(QStringLiteral("baza.mdb"))), QStringLiteral("pierwsza"));
}

TEST_F(GlobalTest, OpenDbUsesTheConfiguredPassword)
{
    AppConfig::setDatabasePassword(QStringLiteral("In'ne;hasło"));
    makeDb(QStringLiteral("baza.mdb"), QStringLiteral("x"));
    Global::gNazwaDB = QStringLiteral("baza.mdb");
    EXPECT_EQ(marker(Global::OpenDB()), QStringLiteral("x"));
}

TEST_F(GlobalTest, OpenDbFailuresShowTheMessageWithTheReasonAndGiveNoConnection)
{
    makeDb(QStringLiteral("obca.mdb"), QStringLiteral("x"), QStringLiteral("VZ58KEMX"));
    writeFile(QStringLiteral("tekst.mdb"), QByteArray(2048, 'a'));
    makeDb(QStringLiteral("baza.mdb"), QStringLiteral("x"));

    struct Case {
        const char *name;
        const char *reason;
    } cases[] = {
        {"obca.mdb", "is not a database"},                 // another password
        {"tekst.mdb", "is not a database"},                // not a database at all
        {"brak.mdb", "brak.mdb"},                          // missing: named, never made
        {"../baza.mdb", "Nieprawidłowa nazwa pliku"},      // outside the data folder
        {"/tmp/baza.mdb", "Nieprawidłowa nazwa pliku"},
    };
    for (const Case &c : cases) {
        testsupport::Scripted s;
        s.expectMessage(OpenDbMessage, ui::MsgOk, 48);
        EXPECT_EQ(Global::OpenDB(QString::fromUtf8(c.name)), nullptr) << c.name;
        ASSERT_EQ(s.messages().size(), 1u) << c.name;
        EXPECT_TRUE(s.messages()[0].prompt.contains(QString::fromUtf8(c.reason)))
            << s.messages()[0].prompt.toStdString();
        EXPECT_FALSE(s.messages()[0].prompt.contains(AppConfig::databasePassword()));
    }
    EXPECT_FALSE(QFile::exists(DataFolder::file(QStringLiteral("brak.mdb"))));
}

TEST_F(GlobalTest, OpenUserDbWithoutUserDatGivesNothingAndShowsNothing)
{
    testsupport::Scripted s;
    EXPECT_EQ(Global::OpenUserDB(), nullptr);
    EXPECT_TRUE(s.messages().empty());
    EXPECT_FALSE(QFile::exists(DataFolder::file(QStringLiteral("user.dat"))));
}

TEST_F(GlobalTest, OpenUserDbOpensUserDatOrShowsItsOwnMessage)
{
    makeDb(QStringLiteral("user.dat"), QStringLiteral("uzytkownicy"));
    EXPECT_EQ(marker(Global::OpenUserDB()), QStringLiteral("uzytkownicy"));

    writeFile(QStringLiteral("user.dat"), QByteArray(2048, 'u'));
    testsupport::Scripted s;
    s.expectMessage(UserDbMessage + QStringLiteral("file is encrypted or is not a database"), ui::MsgOk, 48);
    EXPECT_EQ(Global::OpenUserDB(), nullptr);
}

}  // namespace
