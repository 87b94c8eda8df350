// The shell's own pieces run with no window of their own and tell the user through
// Global::pytania(). The program installs nothing there: what reaches the user is what
// the questions are by default. These tests pin nothing and see each warning arrive at
// the message box service, titled as the program's message box is.
#include "shell/files/database.h"

#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"
#include "schema/dbupdate.h"
#include "schema/migrationprogress.h"
#include "shell/files/dbfilework.h"
#include "shell/files/tests/databasefixture.h"
#include "shell/global.h"
#include "testsupport/fileops.h"
#include "testsupport/scripted.h"
#include <QFile>
#include <functional>
#include <vector>

namespace {

using namespace databasetest;

class ShellQuestions : public DatabaseFixture {
protected:
    void TearDown() override
    {
        DbFileWork::setCopyMadeHook({});
        DBUpdate::setProgressFactory({});
        DatabaseFixture::TearDown();
    }

    // The one message the script saw, shown by the message box service itself: a question
    // passed in to a piece is not titled.
    static void shownOnce(const testsupport::Scripted &s)
    {
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages()[0].title, QStringLiteral("Duzedaviva"));
        EXPECT_EQ(s.messages()[0].style, int(ui::MsgWarning));
    }
};

TEST_F(ShellQuestions, AUsersDatabaseThatCannotBeOpenedIsTold)
{
    QFile users(DataFolder::file(QStringLiteral("user.dat")));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write(QByteArray(2048, 'u'));
    users.close();
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Wystąpił błąd przy otwarciu bazy z uzytkownikami systemu!\n"), ui::MsgOk);

    EXPECT_EQ(Global::OpenUserDB(), nullptr);
    shownOnce(s);
}

// The database that takes the place of the open one cannot be opened again: the program
// goes on without its database, and the user is told why.
TEST_F(ShellQuestions, ADatabaseThatCannotBeOpenedAgainIsTold)
{
    makeDb(QStringLiteral("baza.mdb"), 10);
    const QString backup = folder.file(QStringLiteral("kopia.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza.mdb")), backup));
    // The current database's name is lost on the way: the one reopened is gone. A compaction
    // loses it once its copy is made, a restore once the copy takes the database's place
    // (the restore asks whether the database is the open one after the copy is made).
    const auto loseName = [] { Global::gNazwaDB = QStringLiteral("brak.mdb"); };
    struct Case {
        const char *label;
        std::function<bool()> run;
    };
    const std::vector<Case> cases{
        {"CompactDB",
         [&loseName] {
             DbFileWork::setCopyMadeHook([&loseName](const QString &) { loseName(); });
             return dataBase::CompactDB(QStringLiteral("baza.mdb"));
         }},
        {"RestoreBackupDB",
         [&loseName, &backup] {
             testsupport::FileOpsGuard fileOps;
             DbFileWork::setCopyMadeHook([&fileOps, &loseName](const QString &) {
                 fileOps.ops().hookOn = QStringLiteral("rename");
                 fileOps.ops().hook = loseName;
             });
             return dataBase::RestoreBackupDB(backup, QStringLiteral("baza.mdb"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        openAsCurrent(QStringLiteral("baza.mdb"));
        testsupport::Scripted s;
        s.expectMessage(QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!\n["), ui::MsgOk);

        EXPECT_FALSE(c.run());
        EXPECT_FALSE(Global::gDBConnection);
        shownOnce(s);
        DbFileWork::setCopyMadeHook({});
    }
}

// A backup from an older version is migrated once it is restored; the restore stands when
// the migration fails, and the user is told that it failed.
TEST_F(ShellQuestions, AFailedMigrationOfARestoredDatabaseIsTold)
{
    makeDb(QStringLiteral("baza.mdb"), 10, QStringLiteral("1.0.0"));
    const QString backup = folder.file(QStringLiteral("kopia.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza.mdb")), backup));
    openAsCurrent(QStringLiteral("baza.mdb"));
    DBUpdate::setProgressFactory(
        []() -> std::unique_ptr<schema::MigrationProgress> { throw reasons::Failure(QStringLiteral("brak okna postępu")); });
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Wystapil blad podczas aktualizacji bazy danych!\r\n[brak okna postępu]"), ui::MsgOk);

    EXPECT_TRUE(dataBase::RestoreBackupDB(backup, QStringLiteral("baza.mdb")));
    EXPECT_TRUE(Global::gDBConnection);
    shownOnce(s);
}

}  // namespace
