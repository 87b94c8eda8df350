#include "shell/files/database.h"

#include "platform/core/reasons.h"
#include "shell/dblist/backuplistfile.h"
#include "shell/dblist/tests/lockholderprocess.h"
#include "shell/files/dbfilework.h"
#include "shell/files/tests/databasefixture.h"
#include "shell/global.h"
#include "shell/pytania.h"
#include "testsupport/filefaults.h"
#include "testsupport/fileops.h"
#include "testsupport/leftlocks.h"
#include "testsupport/scripted.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace databasetest;

class DataBaseFaults : public DatabaseFixture {
protected:
    void TearDown() override
    {
        DbFileWork::setCopyMadeHook({});
        DatabaseFixture::TearDown();
    }
};

// Garbles the second half of a file, as a failing disk or an interrupted copy would.
void damage(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 half = f.size() / 2;
    ASSERT_GT(half, 0);
    f.seek(half);
    f.write(QByteArray(f.size() - half, '\xA5'));
}

// Every rename into the list file fails; all other file work goes through.
class ListRenameFails : public AtomicFile::Operations {
public:
    bool rename(const QString &from, const QString &to, bool keepExisting, QString &error) override
    {
        if (QFileInfo(to).fileName() == DbListFile::FileName) {
            error = QStringLiteral("injected failure");
            return false;
        }
        return Operations::rename(from, to, keepExisting, error);
    }
};

// A file system that takes no unnamed file: the file layer falls back to named work files.
class NoUnnamedFiles : public AtomicFile::Operations {
public:
    int openUnnamed(const QString &) override
    {
        errno = EOPNOTSUPP;
        return -1;
    }
};

// Runs `work` in a child process that is killed once the copy it makes is written and
// before it is checked and put in place, as a power cut or the user's kill would end it
// there. Gives the child's number, or -1 when the work never reached its copy.
pid_t killedAtItsCopy(const std::function<void()> &work)
{
    int made[2];
    if (::pipe(made) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(made[0]);
        DbFileWork::setCopyMadeHook([&made](const QString &) {
            const char c = 'm';
            if (::write(made[1], &c, 1) == 1) {
                for (;;)
                    ::pause();
            }
        });
        work();
        ::_exit(1);
    }
    ::close(made[1]);
    char c = 0;
    // Either the child says its copy is made, or it ended without one (end of the pipe).
    const bool reached = child > 0 && ::read(made[0], &c, 1) == 1;
    ::close(made[0]);
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return reached ? child : -1;
}

}  // namespace

// A backup killed before its copy is in place leaves nothing in the folder the user chose:
// the copy has no name until it is whole and checked. Where the folder takes no unnamed
// file, the named work file a kill leaves there is removed by the next backup into the
// folder. Either way the next backup leaves nothing but its own copy.
TEST_F(DataBaseFaults, ABackupKilledBeforeItsCopyIsInPlaceLeavesNothingBehind)
{
    struct Case {
        const char *label;
        bool unnamed;
    };
    makeDb(QStringLiteral("baza2.mdb"), 400);
    const QString kopie = folder.file(QStringLiteral("kopie"));
    const QString target = kopie + QStringLiteral("/kopia.bak");
    const QDateTime czas(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (const Case &c : {Case{"a folder that takes an unnamed file", true}, Case{"a folder that takes none", false}}) {
        SCOPED_TRACE(c.label);
        QDir(kopie).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(kopie));
        const auto previous = c.unnamed ? AtomicFile::setOperations(nullptr)
                                        : AtomicFile::setOperations(std::make_shared<NoUnnamedFiles>());

        const pid_t killed = killedAtItsCopy([&] {
            QString backupName;
            dataBase::BackupDB(QStringLiteral("baza2.mdb"), target, czas, backupName);
        });
        ASSERT_GT(killed, 0);
        const QStringList left = QDir(kopie).entryList(QDir::Files | QDir::Hidden);
        if (c.unnamed) {
            EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(", ")).toStdString();
        } else {
            ASSERT_EQ(left.size(), 1) << left.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(left[0].startsWith(QStringLiteral(".kopia.bak.p%1.").arg(killed))) << left[0].toStdString();
        }

        QString backupName, error;
        EXPECT_TRUE(dataBase::BackupDB(QStringLiteral("baza2.mdb"), target, czas, backupName, &error))
            << error.toStdString();
        EXPECT_EQ(QDir(kopie).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kopia.bak")});
        EXPECT_EQ(bytes(target), bytes(folder.file(QStringLiteral("baza2.mdb"))));
        AtomicFile::setOperations(previous);
        QFile::remove(folder.file(QStringLiteral("dbbackup.dat")));
    }
}

// A restore killed midway leaves its work copy "tmprestore.mdb", a whole copy of a
// branch's data, and the lock of the database it was restoring. The clean-up the program
// runs at its start removes both and leaves the database as it was; a lock that a running
// program holds stays.
TEST_F(DataBaseFaults, WhatAKilledRestoreLeavesGoesAtTheNextStart)
{
    makeDb(QStringLiteral("baza2.mdb"), 40);
    const QString backup = folder.file(QStringLiteral("kopia.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza2.mdb")), backup));
    addRows(*open(QStringLiteral("baza2.mdb")), 40, 5);
    const QByteArray before = bytes(folder.file(QStringLiteral("baza2.mdb")));

    const pid_t killed = killedAtItsCopy([&] { dataBase::RestoreBackupDB(backup, QStringLiteral("baza2.mdb")); });
    ASSERT_GT(killed, 0);
    ASSERT_TRUE(exists(QStringLiteral("tmprestore.mdb")));
    ASSERT_TRUE(exists(QStringLiteral("baza2.mdb.lock")));
    testsupport::LockHolderProcess running(QStringLiteral("baza3.mdb"));
    ASSERT_TRUE(running.holdsLock());

    dataBase::RemoveLeftoverWork();

    EXPECT_FALSE(exists(QStringLiteral("tmprestore.mdb")));
    EXPECT_FALSE(exists(QStringLiteral("baza2.mdb.lock")));
    EXPECT_TRUE(exists(QStringLiteral("baza3.mdb.lock")));
    EXPECT_EQ(bytes(folder.file(QStringLiteral("baza2.mdb"))), before);
    EXPECT_EQ(rowCount(QStringLiteral("baza2.mdb")), 45);
}

// A run killed while it held the lock of a database, of the list of databases or of the
// backup list leaves the lock file; so does a power cut, with whatever part of it was
// written. The clean-up at the next start removes each of them, whatever it holds; the lock
// of a running program stays.
TEST_F(DataBaseFaults, TheLockFilesOfAKilledRunGoAtTheNextStart)
{
    const QStringList locked{QStringLiteral("baza2.mdb"), DbListFile::FileName, BackupListFile::FileName};
    testsupport::LockHolderProcess running(QStringLiteral("baza3.mdb"));
    ASSERT_TRUE(running.holdsLock());
    for (const QString &name : locked) {
        testsupport::LockHolderProcess killed(name);
        ASSERT_TRUE(killed.holdsLock());
        killed.kill();
        ASSERT_TRUE(exists(name + QStringLiteral(".lock")));
    }

    dataBase::RemoveLeftoverWork();

    for (const QString &name : locked)
        EXPECT_FALSE(exists(name + QStringLiteral(".lock"))) << name.toStdString();
    EXPECT_TRUE(exists(QStringLiteral("baza3.mdb.lock")));

    testsupport::LeftLocks left;
    ASSERT_TRUE(left.ok());
    for (const testsupport::LeftLock &row : left.rows()) {
        SCOPED_TRACE(row.label);
        for (const QString &name : locked)
            ASSERT_TRUE(testsupport::LeftLocks::put(name + QStringLiteral(".lock"), row.bytes));

        dataBase::RemoveLeftoverWork();

        for (const QString &name : locked) {
            EXPECT_FALSE(exists(name + QStringLiteral(".lock"))) << name.toStdString();
            QFile::remove(folder.file(name + QStringLiteral(".lock")));  // for the next row
        }
        EXPECT_TRUE(exists(QStringLiteral("baza3.mdb.lock")));
    }
    running.release();
    EXPECT_FALSE(exists(QStringLiteral("baza3.mdb.lock")));
}

// The working copy of a compaction or a restore is damaged after it is made: the check
// refuses it, and the database stays exactly as it was, open again.
TEST_F(DataBaseFaults, ADamagedWorkingCopyNeverTakesTheDatabasesPlace)
{
    makeDb(QStringLiteral("baza.mdb"), 40);
    const QString backup = folder.file(QStringLiteral("kopia.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza.mdb")), backup));
    openAsCurrent(QStringLiteral("baza.mdb"));
    const QByteArray original = bytes(folder.file(QStringLiteral("baza.mdb")));

    const std::vector<std::pair<const char *, std::function<bool()>>> operations{
        {"CompactDB", [] { return dataBase::CompactDB(QStringLiteral("baza.mdb")); }},
        {"RestoreBackupDB", [&backup] { return dataBase::RestoreBackupDB(backup, QStringLiteral("baza.mdb")); }},
    };
    for (const auto &[label, run] : operations) {
        SCOPED_TRACE(label);
        bool damaged = false;
        DbFileWork::setCopyMadeHook([&damaged](const QString &copy) {
            damage(copy);
            damaged = true;
        });
        EXPECT_FALSE(run());
        EXPECT_TRUE(damaged);
        EXPECT_EQ(bytes(folder.file(QStringLiteral("baza.mdb"))), original);
        EXPECT_FALSE(exists(QStringLiteral("tmpdb.mdb")));
        EXPECT_FALSE(exists(QStringLiteral("tmprestore.mdb")));
        ASSERT_TRUE(Global::gDBConnection);
        EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 40);
    }
}

// A backup whose copy does not pass the check a restore makes is removed, not recorded,
// and the user reads why; a file the user chose to replace stays as it was. The check is
// the restore's whole check: pages the engine finds damaged, and a database of no version,
// which opens and passes the engine's own check but which the restore refuses.
TEST_F(DataBaseFaults, ABackupThatFailsTheRestoresCheckIsRemovedAndNotRecorded)
{
    struct Case {
        const char *label;
        bool damagedPages;  // else the database has no version table
    };
    for (const Case &c : {Case{"damaged pages", true}, Case{"no version table", false}}) {
        SCOPED_TRACE(c.label);
        Global::gDBConnection.reset();
        QFile::remove(folder.file(QStringLiteral("baza.mdb")));
        makeDb(QStringLiteral("baza.mdb"), 400);
        openAsCurrent(QStringLiteral("baza.mdb"));
        if (!c.damagedPages)
            Global::gDBConnection->exec(QStringLiteral("DROP TABLE T_WERSJA"));
        const QString target = folder.file(QStringLiteral("kopia.bak"));
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("poprzednia kopia");
        earlier.close();
        bool checked = false;
        DbFileWork::setCopyMadeHook([&checked, &c](const QString &copy) {
            if (c.damagedPages)
                damage(copy);
            checked = true;
        });

        QString backupName, error;
        bool copied = true;
        EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target,
                                        QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), backupName, &error, &copied));
        DbFileWork::setCopyMadeHook({});

        EXPECT_TRUE(checked);
        EXPECT_FALSE(copied);
        EXPECT_EQ(error.toStdString(),
                  "sprawdzenie kopii wykazało, że nie można byłoby z niej odtworzyć bazy danych; "
                  "kopia została usunięta");
        EXPECT_EQ(bytes(target), QByteArray("poprzednia kopia"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kopia")),
                  QStringList{QStringLiteral("kopia.bak")});
        Recordset rs;
        dataBase::LoadBackupDBList(rs, QString());
        EXPECT_EQ(rs.recordCount(), 0);
        ASSERT_TRUE(Global::gDBConnection);
        EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 400);
    }
}

// A database whose pages are damaged cannot be compacted: the caller learns why, in
// Polish from the program's table, and the file stays as it was.
TEST_F(DataBaseFaults, TheCompactionOfADamagedDatabaseTellsWhy)
{
    makeDb(QStringLiteral("baza2.mdb"), 400);
    damage(folder.file(QStringLiteral("baza2.mdb")));
    const QByteArray damaged = bytes(folder.file(QStringLiteral("baza2.mdb")));

    QString why;
    EXPECT_FALSE(dataBase::CompactDB(QStringLiteral("baza2.mdb"), &why));

    EXPECT_EQ(why, reasons::database(reasons::Database::Damaged));
    EXPECT_EQ(bytes(folder.file(QStringLiteral("baza2.mdb"))), damaged);
    EXPECT_FALSE(exists(QStringLiteral("tmpdb.mdb")));
}

// Garbles the last page of a database file, which holds rows added last: the schema
// still reads, the rows do not.
void damageLastPage(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), 8192);
    f.seek(f.size() - 4096);
    f.write(QByteArray(4096, '\xA5'));
}

// File failures a user can meet in a backup and a compaction: each is told with its reason
// from the program's table, none in a library's words, and the database stays as it was.
TEST_F(DataBaseFaults, FileFailuresOfABackupAndACompactionAreToldByTheirReasonInPolish)
{
    using testsupport::Unwritable;
    const QString denied = reasons::system(EACCES);
    struct Case {
        const char *label;
        // Sets the failure up and gives what must hold it (nothing, for a failure that needs none).
        std::function<std::unique_ptr<Unwritable>(const QString &work)> arrange;
        std::function<bool(const QString &work, QString &error)> run;
        QString reason;
    };
    const auto backup = [](const QString &target, QString &error) {
        QString backupName;
        return dataBase::BackupDB(QStringLiteral("baza.mdb"), target, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
                                  backupName, &error);
    };
    const auto compact = [](const QString &, QString &error) {
        return dataBase::CompactDB(QStringLiteral("baza.mdb"), &error);
    };
    const std::vector<Case> cases{
        {"a backup into a folder without write permission",
         [](const QString &work) {
             QDir().mkpath(work);
             return std::make_unique<Unwritable>(work, Unwritable::Kind::Folder);
         },
         [&](const QString &work, QString &error) { return backup(work + QStringLiteral("/baza.bak"), error); },
         denied},
        {"a backup where a folder stands at the file's name",
         [](const QString &work) {
             QDir().mkpath(work + QStringLiteral("/baza.bak/sub"));
             return std::unique_ptr<Unwritable>();
         },
         [&](const QString &work, QString &error) { return backup(work + QStringLiteral("/baza.bak"), error); },
         reasons::system(EISDIR)},
        {"a compaction whose working file is a folder that cannot be deleted",
         [this](const QString &) {
             QDir().mkpath(folder.file(QStringLiteral("tmpdb.mdb/sub")));
             return std::unique_ptr<Unwritable>();
         },
         compact, reasons::system(EISDIR)},
        {"a compaction in a data folder without write permission",
         [this](const QString &) { return std::make_unique<Unwritable>(folder.path(), Unwritable::Kind::Folder); },
         compact, denied},
        {"a compaction of a database with damaged pages",
         [this](const QString &) {
             QFile::remove(folder.file(QStringLiteral("baza2.mdb")));
             makeDb(QStringLiteral("baza2.mdb"), 2000);
             damageLastPage(folder.file(QStringLiteral("baza2.mdb")));
             return std::unique_ptr<Unwritable>();
         },
         [](const QString &, QString &error) { return dataBase::CompactDB(QStringLiteral("baza2.mdb"), &error); },
         reasons::database(reasons::Database::Damaged)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(folder.file(QStringLiteral("tmpdb.mdb"))).removeRecursively();
        Global::gDBConnection.reset();
        QFile::remove(folder.file(QStringLiteral("baza.mdb")));
        makeDb(QStringLiteral("baza.mdb"), 400);
        openAsCurrent(QStringLiteral("baza.mdb"));
        const QString work = folder.file(QStringLiteral("kopie"));
        QDir(work).removeRecursively();
        const auto held = c.arrange(work);
        if (held && !held->ok()) {
            std::cout << "not run here: " << held->why().toStdString() << std::endl;
            continue;
        }
        const QByteArray before = bytes(folder.file(QStringLiteral("baza.mdb")));

        QString error;
        EXPECT_FALSE(c.run(work, error));

        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_TRUE(testsupport::noLibraryWords(error));
        EXPECT_EQ(bytes(folder.file(QStringLiteral("baza.mdb"))), before);
    }
}

// The compacted database that cannot be opened again is told to the user at once, through
// the questions the program installs for the shell (no window of its own is involved).
TEST_F(DataBaseFaults, ADatabaseThatCannotBeOpenedAgainAfterCompactionIsToldOnce)
{
    makeDb(QStringLiteral("baza.mdb"), 40);
    openAsCurrent(QStringLiteral("baza.mdb"));
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    s.expectMessage(QStringLiteral("Wystąpił błąd przy otwarciu bazy danych!\n["), ui::MsgOk, ui::MsgWarning);
    bool compacted = false;
    {
        const Global::PinPytania asked(s.pytania());
        // The current database's name is lost while the copy is made: the one reopened is gone.
        DbFileWork::setCopyMadeHook([](const QString &) { Global::gNazwaDB = QStringLiteral("brak.mdb"); });
        compacted = dataBase::CompactDB(QStringLiteral("baza.mdb"));
    }

    EXPECT_FALSE(compacted);
    EXPECT_FALSE(Global::gDBConnection);
    EXPECT_EQ(s.messages().size(), 1u);
}

// The list is written beside itself and renamed over the old one: a reader of the list
// at any moment of a save finds the old list or the new one, each whole.
TEST_F(DataBaseFaults, AListSaveReplacesTheOldListInOneStep)
{
    makeDb(QStringLiteral("baza.mdb"));
    makeDb(QStringLiteral("baza2.mdb"));
    writeList({marked(Lodz), Lublin});
    const QByteArray old = bytes(DbListFile::path());
    testsupport::FileOpsGuard fileOps;
    std::optional<QByteArray> readJustBefore;
    fileOps.ops().hookOn = QStringLiteral("rename");
    fileOps.ops().hook = [&readJustBefore] { readJustBefore = bytes(DbListFile::path()); };

    dataBase::SetAsActivate(QStringLiteral("baza2.mdb"));

    ASSERT_TRUE(readJustBefore.has_value()) << qPrintable(fileOps.ops().calls.join(" | "));
    EXPECT_EQ(*readJustBefore, old);
    EXPECT_TRUE(fileOps.ops().calls.last().startsWith(QStringLiteral("syncdir")))
        << qPrintable(fileOps.ops().calls.join(" | "));
    EXPECT_EQ(storedList(), (std::vector<ListRow>{Lodz, marked(Lublin)}));
}

// A new branch database whose row cannot be saved in the list is removed again: no
// file stays that no row names, and the list is as it was.
TEST_F(DataBaseFaults, ACreationWhoseListSaveFailsLeavesNoNewFile)
{
    makeDb(QStringLiteral("baza.mdb"));
    writeList({marked(Lodz)});
    const QByteArray old = bytes(DbListFile::path());
    const auto previous = AtomicFile::setOperations(std::make_shared<ListRenameFails>());
    QString msg;
    const bool created = dataBase::CreateDB(QStringLiteral("3"), QStringLiteral("03 - Lubelski"), msg);
    AtomicFile::setOperations(previous);

    EXPECT_FALSE(created);
    EXPECT_TRUE(msg.contains(QStringLiteral("injected failure"))) << qPrintable(msg);
    EXPECT_FALSE(exists(QStringLiteral("baza2.mdb")));
    EXPECT_EQ(bytes(DbListFile::path()), old);
}
