// Copies of "user.dat" in "Backup", their list "usrbackup.dat", restoring one, and the
// fresh users database made from the template.
#include "users/tests/userdbfixture.h"
#include "users/user.h"
#include "users/userdbfiles.h"
#include <QDir>
#include <QFile>
#include <filesystem>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {

// A fixed date, so backup names made from the clock are known in advance.
QDateTime at(int h, int m, int s)
{
    return QDateTime(QDate(2008, 3, 11), QTime(h, m, s));
}

// Reads column NazwaDBBackup from every row, first to last, in the order the list holds them.
QStringList copyNames(Recordset &list)
{
    QStringList names;
    for (list.moveFirst(); !list.eof(); list.moveNext())
        names << list.value(QStringLiteral("NazwaDBBackup")).text();
    return names;
}

}  // namespace

class Backups : public UserDbTest {
protected:
    // The time the injected clock reports; tests move it forward to get a later copy name.
    QDateTime clockTime = at(14, 30, 5);

    void SetUp() override
    {
        UserDbTest::SetUp();
        // UserDbFiles reads the time through this clock, so copy names follow clockTime.
        UserDbFiles::setClock([this] { return clockTime; });
    }

    QString backupFile(const QString &name) const { return folder.file(QStringLiteral("Backup/") + name); }

    std::shared_ptr<Recordset> list() const
    {
        std::shared_ptr<Recordset> rs;
        // A helper that returns a value cannot use ASSERT, so a failed load is only recorded and
        // leaves rs null, which callers check.
        EXPECT_TRUE(user::LoadUserBackupDBList(rs));
        return rs;
    }
};

// A fresh installation has no "Backup" yet: the first copy makes it, owner-only like
// the copy and the list. What cannot be made is reported with its reason.
TEST_F(Backups, TheFirstCopyMakesTheBackupFolderAndAFailureGivesItsReason)
{
    namespace fs = std::filesystem;
    // Only the permission bits, so they compare directly with owner_all and owner read/write.
    const auto modeOf = [](const QString &path) { return fs::status(path.toStdString()).permissions() & fs::perms::mask; };
    // With umask 022, group and others would keep read access. Owner-only modes seen afterwards
    // show that the code sets them itself. The old mask is put back right after.
    const mode_t previous = ::umask(022);
    QString name, error;
    ASSERT_TRUE(user::BackupUserDB(name, &error)) << qPrintable(error);
    ::umask(previous);
    EXPECT_TRUE(QFile::exists(backupFile(name)));
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("Backup"))), fs::perms::owner_all);
    EXPECT_EQ(modeOf(backupFile(name)), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("usrbackup.dat"))), fs::perms::owner_read | fs::perms::owner_write);
    auto rs = list();
    ASSERT_TRUE(rs);
    EXPECT_EQ(copyNames(*rs), QStringList{name});

    // "Backup" taken by a file: nothing is copied, and the reason comes back.
    ASSERT_TRUE(QDir(folder.file(QStringLiteral("Backup"))).removeRecursively());
    // A plain file named Backup stops the folder from being made.
    QFile blocker(folder.file(QStringLiteral("Backup")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A later second, so this attempt would not reuse the earlier copy name.
    clockTime = at(15, 0, 0);
    EXPECT_FALSE(user::BackupUserDB(name, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Backup"))) << qPrintable(error);
}

TEST_F(Backups, CopiesAreNamedByTheSecondAndListedNewestFirst)
{
    makeBackupFolder();
    QString name;
    ASSERT_TRUE(user::BackupUserDB(name));
    // The name is "user.dat_" followed by the clock time to the second: 2008-03-11 14:30:05 gives
    // 20080311143005.
    EXPECT_EQ(name, QStringLiteral("user.dat_20080311143005"));
    EXPECT_TRUE(QFile::exists(backupFile(name)));

    // Two backups within one second share the name: one file, two rows.
    ASSERT_TRUE(user::BackupUserDB(name));
    // The second copy at 14:30:05 reused the name; moving to 15:00:00 makes a third, distinct one.
    clockTime = at(15, 0, 0);
    ASSERT_TRUE(user::BackupUserDB(name));

    auto rs = list();
    ASSERT_TRUE(rs);
    // Newest first: 15:00:00, then the two rows of 14:30:05.
    EXPECT_EQ(copyNames(*rs), (QStringList{QStringLiteral("user.dat_20080311150000"),
                                           QStringLiteral("user.dat_20080311143005"),
                                           QStringLiteral("user.dat_20080311143005")}));
    rs->moveFirst();
    EXPECT_EQ(rs->value(QStringLiteral("NazwaDB")).text(), QStringLiteral("user.dat"));
    // czas holds the clock time of the newest copy, and NazwaDB names the file that was copied.
    EXPECT_EQ(rs->value(QStringLiteral("czas")).dateTime(), at(15, 0, 0));
}

TEST_F(Backups, AMissingOrDamagedListStartsAfresh)
{
    makeBackupFolder();
    QString name;
    ASSERT_TRUE(user::BackupUserDB(name));
    // With the list gone, the next backup starts a new list holding only itself; the first copy is
    // no longer listed.
    QFile::remove(folder.file(QStringLiteral("usrbackup.dat")));
    clockTime = at(16, 0, 0);
    ASSERT_TRUE(user::BackupUserDB(name));
    auto rs = list();
    EXPECT_EQ(copyNames(*rs), QStringList{QStringLiteral("user.dat_20080311160000")});

    QFile damaged(folder.file(QStringLiteral("usrbackup.dat")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Contents the list cannot be read from: loading gives an empty list rather than failing.
    damaged.write("DZRECSET garbage");
    damaged.close();
    rs = list();
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->isEmpty());
    EXPECT_TRUE(QFile::exists(backupFile(name))) << "the copies themselves stay";
}

TEST_F(Backups, RestoreBringsBackTheAccountsOfTheCopy)
{
    makeBackupFolder();
    // jan exists when the copy is taken; ewa is added and jan deleted only afterwards.
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(5)));
    QString name;
    ASSERT_TRUE(user::BackupUserDB(name));
    putRow(QStringLiteral("ewa"), HasloDigest::make(QStringLiteral("Mysz")), Value(today(5)));
    openUserDb()->execute(QStringLiteral("Delete From T_User Where Login = 'jan'"));

    // The copy replaces the current database whole: jan is back, and ewa, added later, is gone.
    ASSERT_TRUE(user::RestoreBackupUserDB(name));
    EXPECT_FALSE(column(QStringLiteral("jan"), QStringLiteral("Login")).isNull());
    EXPECT_TRUE(column(QStringLiteral("ewa"), QStringLiteral("Login")).isNull());
    // Restoring neither adds nor removes rows of the list: it still holds the one copy made here.
    EXPECT_EQ(list()->recordCount(), 1) << "the list keeps its rows";
}

TEST_F(Backups, RestoreRefusesWhatIsNoUsersDatabase)
{
    makeBackupFolder();
    // Raw bytes of user.dat before the refused restores, compared at the end to show that none of
    // them touched it.
    const QByteArray before = [&] {
        QFile f(folder.file(QStringLiteral("user.dat")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QFile junk(backupFile(QStringLiteral("user.dat_20080101000000")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();

    // What the user reads of it is the reason in Polish, not the engine's words.
    QString reason;
    // The check goes by the file's content, since the name fits the copy pattern.
    EXPECT_FALSE(UserDbFiles::isUsersDatabase(junk.fileName(), reason));
    EXPECT_EQ(reason, QStringLiteral("plik nie jest bazą danych programu albo jest uszkodzony"));

    // A junk copy, a name with no file, a path leading out of Backup, and an empty name: each must
    // be refused.
    for (const QString &name : {QStringLiteral("user.dat_20080101000000"), QStringLiteral("user.dat_19990101000000"),
                                QStringLiteral("../user.dat"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(user::RestoreBackupUserDB(name));
    }
    QFile after(folder.file(QStringLiteral("user.dat")));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Byte-for-byte equal: no refused restore wrote to user.dat.
    EXPECT_EQ(after.readAll(), before);

    loginAs(QStringLiteral("jan"));
    QString name;
    // The copy is made as Admin, so the refusal below comes only from jan not being the
    // administrator.
    loginAs(QStringLiteral("Admin"));
    ASSERT_TRUE(user::BackupUserDB(name));
    loginAs(QStringLiteral("jan"));
    EXPECT_FALSE(user::RestoreBackupUserDB(name)) << "administrator only";
}

TEST_F(Backups, FreshDatabaseFromTheTemplateKeepsTheOldOneRestorable)
{
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(5)));
    QString copy;
    QString error;
    // The old database is copied first, named from the clock like any backup, and the new one
    // comes from the template.
    ASSERT_TRUE(UserDbFiles::replaceFromTemplate(copy, error)) << error.toStdString();
    EXPECT_EQ(copy, QStringLiteral("user.dat_20080311143005"));
    EXPECT_TRUE(column(QStringLiteral("jan"), QStringLiteral("Login")).isNull()) << "a fresh database";
    // The template's Admin row holds the older fixed text, which verifies for the login "Admin"
    // with an empty password.
    EXPECT_EQ(storedHaslo(QStringLiteral("Admin")), QStringLiteral("Admin"));
    EXPECT_EQ(copyNames(*list()), QStringList{copy});

    // The copy kept by the replace restores like any other backup.
    ASSERT_TRUE(user::RestoreBackupUserDB(copy));
    EXPECT_FALSE(column(QStringLiteral("jan"), QStringLiteral("Login")).isNull());

    // Without an old file there is nothing to keep.
    QFile::remove(folder.file(QStringLiteral("user.dat")));
    ASSERT_TRUE(UserDbFiles::replaceFromTemplate(copy, error)) << error.toStdString();
    // With no old file there is no copy and the name comes back empty, while a fresh user.dat is
    // still made.
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("user.dat"))));
}
