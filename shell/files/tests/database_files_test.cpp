/*
 * Exercises the dataBase file operations (compaction, backup, restore, the backup list and the
 * backup name helpers) on real files in the temporary data folder set up by DatabaseFixture.
 * FirstWait swaps SQLite's busy handler on a connection, so a test can act at the exact moment a
 * backup would wait for another writer's lock. DataBaseFiles adds a FileOpsGuard. Its ops() are
 * used to record file calls in order, make a named step fail ("failOn") or run a hook before one
 * ("hookOn"). Each test checks the return value, the database's bytes before and after, whether
 * Global::gDBConnection was replaced or kept, the work files left behind and the list rows.
 */
#include "shell/files/database.h"

#include "platform/core/reasons.h"
#include "shell/dblist/backuplistfile.h"
#include "shell/files/dbfilework.h"
#include "shell/files/tests/databasefixture.h"
#include "testsupport/fileops.h"
#include "testsupport/heldwrite.h"
#include <QDir>
#include <filesystem>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using namespace databasetest;

// In place of the engine's wait by the clock for a lock another holds: the first time the
// connection would wait, `whenWaiting` runs, and the engine tries again at once; a second
// wait is given up at once. The connection waits by its own timeout again afterwards.
class FirstWait {
public:
    // The current busy_timeout is read before the handler is installed, because in SQLite setting
    // a busy handler clears the timeout handler. A missing value becomes 0, which the destructor
    // passes back to sqlite3_busy_timeout and which turns waiting off.
    FirstWait(db::Connection &c, std::function<void()> whenWaiting)
        : m_db(c.handle()),
          m_timeoutMs(int(c.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt64().value_or(0))),
          m_whenWaiting(std::move(whenWaiting))
    {
        // The handler keeps a raw `this`, so the object must stay at one address until it is
        // destroyed. This is why copying is deleted and the test holds it in a std::optional
        // instead of moving it.
        sqlite3_busy_handler(m_db, &FirstWait::busy, this);
    }
    // sqlite3_busy_timeout puts SQLite's own clock-based handler back, replacing busy(), so the
    // connection waits by its saved timeout again.
    ~FirstWait() { sqlite3_busy_timeout(m_db, m_timeoutMs); }
    FirstWait(const FirstWait &) = delete;
    FirstWait &operator=(const FirstWait &) = delete;
    // Counts every call of busy() over the object's life, including the one that gave up. After a
    // second lock conflict it reads 2, not 1.
    int waits() const { return m_waits; }

private:
    // The int SQLite passes, its own count of retries for the current lock, is ignored. m_waits is
    // never reset, so only the first conflict in the object's life is retried. First call: m_waits
    // 0→1, runs the callback, returns 1 (retry at once). Any later call: returns 0, so the
    // statement fails with SQLITE_BUSY.
    static int busy(void *self, int)
    {
        auto *w = static_cast<FirstWait *>(self);
        if (w->m_waits++ > 0)
            return 0;
        w->m_whenWaiting();
        return 1;
    }
    // Taken from the connection at construction; the connection must outlive this object.
    sqlite3 *m_db;
    int m_timeoutMs;
    std::function<void()> m_whenWaiting;
    int m_waits = 0;
};

// Tests use fileOps.ops() to inspect the order of file calls and to inject failures partway
// through an operation.
class DataBaseFiles : public DatabaseFixture {
protected:
    testsupport::FileOpsGuard fileOps;
    // Reads the schema version stored in the named file's T_WERSJA. Restore tests use it to tell a
    // migrated copy from an untouched one.
    QString version(const QString &name) const
    {
        return open(name)->scalar(QStringLiteral("SELECT WersjaBazy FROM T_WERSJA")).text();
    }
    // Returns (backup path, time) pairs in the order the list gives them. A failed load is
    // recorded as a test failure, but whatever rows were read are still returned.
    static std::vector<std::pair<QString, QDateTime>> backupRows(const QString &dbName)
    {
        Recordset rs;
        EXPECT_TRUE(dataBase::LoadBackupDBList(rs, dbName));
        std::vector<std::pair<QString, QDateTime>> rows;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            rows.emplace_back(rs.value(QStringLiteral("NazwaDBBackup")).text(), rs.value(QStringLiteral("Czas")).dateTime());
        return rows;
    }
};

TEST_F(DataBaseFiles, CompactingTheOpenDatabaseKeepsEveryRowAndReopensIt)
{
    // 3000 rows, of which 2900 are deleted next through a separate connection. This frees pages,
    // so the compacted file must come out smaller (checked below).
    makeDb(QStringLiteral("baza.mdb"), 3000);
    open(QStringLiteral("baza.mdb"))->execute(QStringLiteral("DELETE FROM T_PROBA WHERE Id >= 100"));
    openAsCurrent(QStringLiteral("baza.mdb"));
    // A weak_ptr, so the test itself keeps no reference. expired() then proves the old connection
    // was released and a new one opened, which a shared_ptr here would prevent.
    const std::weak_ptr<db::Connection> before = Global::gDBConnection;
    const qint64 sizeBefore = QFileInfo(folder.file(QStringLiteral("baza.mdb"))).size();
    // A working file left by an earlier failure is not in the way.
    QFile leftover(folder.file(QStringLiteral("tmpdb.mdb")));
    // The junk tmpdb.mdb must be overwritten or removed by the compaction; afterwards the file
    // must be gone.
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left over");
    leftover.close();

    ASSERT_TRUE(dataBase::CompactDB(QStringLiteral("baza.mdb"))) << qPrintable(errorLog());

    EXPECT_TRUE(before.expired());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 100);
    // A text maximum: among "wiersz 0" to "wiersz 99" the greatest is "wiersz 99". Any surviving
    // row such as "wiersz 999" would come out greater, so this also shows the deleted rows did not
    // come back.
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT max(Opis) FROM T_PROBA")).text(),
              QStringLiteral("wiersz 99"));
    EXPECT_LT(QFileInfo(folder.file(QStringLiteral("baza.mdb"))).size(), sizeBefore);
    EXPECT_FALSE(exists(QStringLiteral("tmpdb.mdb")));
}

TEST_F(DataBaseFiles, CompactingAnotherDatabaseLeavesTheConnectionAlone)
{
    makeDb(QStringLiteral("baza.mdb"));
    makeDb(QStringLiteral("baza2.mdb"), 250);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const auto connection = Global::gDBConnection;

    ASSERT_TRUE(dataBase::CompactDB(QStringLiteral("baza2.mdb"))) << qPrintable(errorLog());
    // The same pointer, not just an open connection: compacting a file that is not current must
    // not reopen anything.
    EXPECT_EQ(Global::gDBConnection, connection);
    EXPECT_EQ(rowCount(QStringLiteral("baza2.mdb")), 250);
}

TEST_F(DataBaseFiles, CompactionRefusesWhatIsNoDatabaseOfTheFolder)
{
    // One name with no file in the folder, one path leading out of the folder, and the database
    // list file. Each must be refused.
    for (const char *name : {"baza7.mdb", "../baza.mdb", "bazy.lst"})
        EXPECT_FALSE(dataBase::CompactDB(QString::fromLatin1(name))) << name;
}

// Compaction and restore put the new file in place with one rename, after the new file
// is synced; when a step fails (as when the program is stopped there) the database is
// the old one, whole, and the program's connection is open again.
TEST_F(DataBaseFiles, AnInterruptedReplacementLeavesTheDatabaseIntact)
{
    makeDb(QStringLiteral("baza.mdb"), 40);
    const QString backup = folder.file(QStringLiteral("kopia.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza.mdb")), backup));
    // The backup holds 40 rows and the live file 50. A restore that slipped through would show 40
    // instead of 50.
    addRows(*open(QStringLiteral("baza.mdb")), 40, 10);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const QByteArray original = bytes(folder.file(QStringLiteral("baza.mdb")));

    const std::vector<std::pair<const char *, std::function<bool()>>> operations{
        {"CompactDB", [] { return dataBase::CompactDB(QStringLiteral("baza.mdb")); }},
        {"RestoreBackupDB", [&backup] { return dataBase::RestoreBackupDB(backup, QStringLiteral("baza.mdb")); }},
    };
    // failOn stays set for both operations, so each of the two steps fails once in compaction and
    // once in restore, four runs in all.
    for (const char *step : {"sync", "rename"}) {
        fileOps.ops().failOn = QString::fromLatin1(step);
        for (const auto &[label, run] : operations) {
            EXPECT_FALSE(run()) << label << " " << step;
            EXPECT_EQ(bytes(folder.file(QStringLiteral("baza.mdb"))), original) << label << " " << step;
            ASSERT_TRUE(Global::gDBConnection) << label;
            EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 50)
                << label << " " << step;
            EXPECT_FALSE(exists(QStringLiteral("tmpdb.mdb"))) << label;
            EXPECT_FALSE(exists(QStringLiteral("tmprestore.mdb"))) << label;
            // The injected message reaches the error log, so the failure was reported, not
            // silently ignored.
            EXPECT_TRUE(errorLog().contains(QStringLiteral("injected failure"))) << label;
        }
    }
    // The replacement itself: the new file is synced before it takes the place, the
    // folder after.
    fileOps.ops().failOn.clear();
    // Cleared so the indexes below refer to this restore's calls only.
    fileOps.ops().calls.clear();
    ASSERT_TRUE(dataBase::RestoreBackupDB(backup, QStringLiteral("baza.mdb"))) << qPrintable(errorLog());
    const QStringList calls = fileOps.ops().calls;
    const qsizetype rename = calls.indexOf(QStringLiteral("rename tmprestore.mdb -> baza.mdb"));
    // Greater than 0, so calls[rename - 1] exists; indexOf gives -1 when the rename is missing.
    ASSERT_GT(rename, 0) << qPrintable(calls.join(" | "));
    EXPECT_EQ(calls[rename - 1], QStringLiteral("sync tmprestore.mdb"));
    ASSERT_LT(rename + 1, calls.size());
    // The folder is synced right after the rename, so the new directory entry is on disk too.
    EXPECT_EQ(calls[rename + 1], QStringLiteral("syncdir ") + QDir(folder.path()).dirName());
    // 40 rows: the restore replaced the 50-row database with the backup's content.
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 40);
}

TEST_F(DataBaseFiles, BackupThenRestoreOfTheOpenDatabase)
{
    makeDb(QStringLiteral("baza.mdb"), 20, QStringLiteral("1.0.0"));
    openAsCurrent(QStringLiteral("baza.mdb"));
    // The Backup folder does not exist yet, so BackupDB must create it.
    ASSERT_FALSE(QDir(dataBase::BackupFolder()).exists());

    // The 450 ms are dropped both in the file name (baza_20240305140709.bak) and in the time
    // stored in the list (14:07:09).
    const QDateTime czas(QDate(2024, 3, 5), QTime(14, 7, 9, 450));
    const QString target = dataBase::BackupFolder() + QLatin1Char('/')
        + dataBase::BackupFileName(QStringLiteral("baza.mdb"), czas);
    QString backupName, error;
    ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error)) << qPrintable(error);
    EXPECT_EQ(backupName, folder.file(QStringLiteral("Backup/baza_20240305140709.bak")));
    EXPECT_EQ(bytes(backupName), bytes(folder.file(QStringLiteral("baza.mdb"))));
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(backupRows(QStringLiteral("baza.mdb")),
              (std::vector<std::pair<QString, QDateTime>>{{backupName, QDateTime(czas.date(), QTime(14, 7, 9))}}));

    // The 5 rows added after the backup must disappear with the restore, which brings back exactly
    // 20.
    addRows(*Global::gDBConnection, 20, 5);
    ASSERT_TRUE(dataBase::RestoreBackupDB(backupName, QStringLiteral("baza.mdb"))) << qPrintable(errorLog());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 20);
    // The restored copy came from an older schema and was migrated again.
    EXPECT_EQ(version(QStringLiteral("baza.mdb")), QStringLiteral("5.0.28"));
    EXPECT_EQ(backupRows(QString()).size(), 1u);  // a restore never touches the list
}

TEST_F(DataBaseFiles, RestoringAnotherDatabaseLeavesTheConnectionAndSchemaAlone)
{
    makeDb(QStringLiteral("baza.mdb"));
    // Made at version 1.0.0. Restoring a database that is not open must leave that version as it
    // is, while the open database in the previous test was migrated to 5.0.28.
    makeDb(QStringLiteral("baza2.mdb"), 8, QStringLiteral("1.0.0"));
    const QString backup = folder.file(QStringLiteral("baza2.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza2.mdb")), backup));
    addRows(*open(QStringLiteral("baza2.mdb")), 8, 4);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const auto connection = Global::gDBConnection;

    ASSERT_TRUE(dataBase::RestoreBackupDB(backup, QStringLiteral("baza2.mdb"))) << qPrintable(errorLog());
    EXPECT_EQ(Global::gDBConnection, connection);
    EXPECT_EQ(rowCount(QStringLiteral("baza2.mdb")), 8);
    EXPECT_EQ(version(QStringLiteral("baza2.mdb")), QStringLiteral("1.0.0"));
}

TEST_F(DataBaseFiles, RestoreRefusesASourceThatIsNoDatabaseOfThisProgram)
{
    makeDb(QStringLiteral("baza.mdb"), 6);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const auto connection = Global::gDBConnection;
    const QByteArray original = bytes(folder.file(QStringLiteral("baza.mdb")));

    const QString text = folder.file(QStringLiteral("notatki.bak"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString foreign = folder.file(QStringLiteral("obca.bak"));  // a database, but no T_WERSJA
    ASSERT_TRUE(Templates::copyTo(Templates::BranchTemplate, foreign));

    // A file of 8192 'x' bytes, a database of the branch template without a version table, and a
    // path with no file. The restore must refuse all three.
    for (const QString &source : {text, foreign, folder.file(QStringLiteral("brak.bak"))}) {
        EXPECT_FALSE(dataBase::RestoreBackupDB(source, QStringLiteral("baza.mdb"))) << qPrintable(source);
        EXPECT_EQ(bytes(folder.file(QStringLiteral("baza.mdb"))), original);
        EXPECT_EQ(Global::gDBConnection, connection);
        EXPECT_FALSE(exists(QStringLiteral("tmprestore.mdb")));
    }
    EXPECT_EQ(rowCount(QStringLiteral("baza.mdb")), 6);
}

// What a restore is for: a database that no longer opens, damaged or gone, is replaced.
TEST_F(DataBaseFiles, RestoreReplacesADatabaseThatNoLongerOpens)
{
    makeDb(QStringLiteral("baza.mdb"));
    openAsCurrent(QStringLiteral("baza.mdb"));
    makeDb(QStringLiteral("baza2.mdb"), 8);
    const QString backup = folder.file(QStringLiteral("baza2.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza2.mdb")), backup));
    // The second pass starts from the database the first pass restored, then removes it.
    for (const bool damaged : {true, false}) {
        QFile live(folder.file(QStringLiteral("baza2.mdb")));
        if (damaged) {
            ASSERT_TRUE(live.open(QIODevice::WriteOnly | QIODevice::Truncate));
            live.write(QByteArray(8192, 'x'));
            live.close();
        } else {
            ASSERT_TRUE(live.remove());
        }
        ASSERT_TRUE(dataBase::RestoreBackupDB(backup, QStringLiteral("baza2.mdb"))) << qPrintable(errorLog());
        EXPECT_EQ(rowCount(QStringLiteral("baza2.mdb")), 8) << (damaged ? "damaged" : "gone");
    }
}

TEST_F(DataBaseFiles, AFailedBackupIsReportedAndTheDatabaseStaysOpen)
{
    makeDb(QStringLiteral("baza.mdb"));
    openAsCurrent(QStringLiteral("baza.mdb"));
    const QString target = folder.file(QStringLiteral("katalog.bak"));
    // The target is a folder that is not empty, so the copy cannot be written at that name.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/w_srodku")));

    QString backupName, error;
    EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, QDateTime::currentDateTime(), backupName, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_NO_THROW(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")));
    // A failed backup adds no row to the backup list.
    EXPECT_TRUE(backupRows(QString()).empty());
}

// A copy that was made is reported as made, whatever fails after it.
TEST_F(DataBaseFiles, AFailureAfterTheCopyTellsTheCopyWasMade)
{
    makeDb(QStringLiteral("baza.mdb"), 4);
    openAsCurrent(QStringLiteral("baza.mdb"));
    ASSERT_TRUE(QDir().mkpath(dataBase::BackupFolder()));
    const QString target = dataBase::BackupFolder() + QStringLiteral("/kopia.bak");
    // The copy is in place once its folder is synced; the list is written next.
    fileOps.ops().hookOn = QStringLiteral("syncdir");
    // The hook runs when the new copy's folder is synced, so only the renames after that point
    // fail, including the one that writes the backup list.
    fileOps.ops().hook = [this] { fileOps.ops().failOn = QStringLiteral("rename"); };
    QString backupName, error;
    bool copied = false;
    EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, QDateTime::currentDateTime(), backupName, &error,
                                    &copied));
    // copied tells a caller the file exists even though BackupDB returned false.
    EXPECT_TRUE(copied);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Kopia zapasowa została utworzona: ") + target
                                 + QStringLiteral("\nNie udało się jednak zapisać jej na liście kopii (")))
        << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("injected failure")));
    // The copy already in place stays whole after the list fails.
    EXPECT_EQ(bytes(target), bytes(folder.file(QStringLiteral("baza.mdb"))));
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 4);
}

// Another program (the sqlcipher client) is halfway through a write: its changes have
// reached the database file and a journal stands beside it. The backup waits for it: when
// the writer holds on past the wait, the backup is refused with the table's reason and
// nothing is left or recorded; when the writer rolls back once the backup is seen waiting,
// the backup goes on and is a whole copy of what was committed. The program keeps its own
// database either way.
TEST_F(DataBaseFiles, ABackupBesideAnotherProgramsUnfinishedWriteIsWholeOrRefused)
{
    struct Case {
        const char *name;
        // In the other case the writer still holds its lock when BackupDB returns and is released
        // only after that.
        bool rollsBackWhenWaitedFor;  // otherwise it holds on until the backup has ended
        bool made;
    };
    const Case cases[] = {
        {"the writer holds on longer than the backup waits", false, false},
        {"the writer rolls back while the backup waits", true, true},
    };
    // A migrated database is needed because the content query reads T_RODZAJE_SCHORZEN.
    makeMigratedDb(QStringLiteral("baza.mdb"));
    openAsCurrent(QStringLiteral("baza.mdb"));
    // Not held here: a connection someone else still holds keeps a backup from closing it.
    const std::weak_ptr<db::Connection> connection = Global::gDBConnection;
    // One string sums up the table. The other program's UPDATE appends text to every Opis, which
    // changes sum(length(Opis)), so a copy that took in the uncommitted change would not match.
    const QString content = QStringLiteral("SELECT count(*) || ' ' || sum(length(Opis)) || ' ' || max(Kod) "
                                           "FROM T_RODZAJE_SCHORZEN");
    // Read before the other writer starts, so this is the committed content.
    const QString live = Global::gDBConnection->scalar(content).text();
    const QString target = folder.file(QStringLiteral("kopia.bak"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::HeldWrite other(folder.file(QStringLiteral("baza.mdb")),
                                     QStringLiteral("UPDATE T_RODZAJE_SCHORZEN SET Opis = Opis || ' - opis zmieniony "
                                                    "przez inny program';"));
        ASSERT_TRUE(other.holding()) << qPrintable(other.errors());
        std::optional<FirstWait> wait;
        // The handler goes on the program's own connection. The single wait checked after the
        // backup shows the backup waits for the lock through that connection. Without a FirstWait
        // the connection keeps its own timeout, and the backup gives up once it expires.
        if (c.rollsBackWhenWaitedFor)
            wait.emplace(*Global::gDBConnection, [&other] { other.release(); });
        QString backupName, error;
        const bool made = dataBase::BackupDB(QStringLiteral("baza.mdb"), target,
                                             QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), backupName, &error);
        if (wait) {
            EXPECT_EQ(wait->waits(), 1) << "the backup did not wait for the writer once";
        }
        // Reset before the writer is released, so the saved timeout is back before the next case.
        wait.reset();
        other.release();

        EXPECT_EQ(made, c.made) << qPrintable(error);
        if (c.made) {
            ASSERT_TRUE(QFileInfo::exists(target));
            const auto copy = db::Connection::open(target, AppConfig::databasePassword());
            ASSERT_EQ(copy->scalar(QStringLiteral("PRAGMA quick_check")).text().toStdString(), "ok");
            // The copy matches the committed content: the rolled-back change is in neither file.
            EXPECT_EQ(copy->scalar(content).text().toStdString(), live.toStdString());
            EXPECT_EQ(backupRows(QStringLiteral("baza.mdb")).size(), 1u);
        } else {
            EXPECT_EQ(error.toStdString(), reasons::database(reasons::Database::Busy).toStdString());
            EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_TRUE(backupRows(QString()).empty());
        }
        // In both cases no *.dz-tmp work file stays in the data folder.
        EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.dz-tmp")}, QDir::Files | QDir::Hidden).isEmpty());
        // The program's own connection was never let go and reads the live rows.
        EXPECT_EQ(Global::gDBConnection, connection.lock());
        ASSERT_TRUE(Global::gDBConnection);
        EXPECT_EQ(Global::gDBConnection->scalar(content).text().toStdString(), live.toStdString());
        // The target and the backup list are removed so that the next case starts with none and
        // its count of one row holds.
        QFile::remove(target);
        QFile::remove(folder.file(QStringLiteral("dbbackup.dat")));
    }
}

// Another program reads the database, or has begun a write it keeps in its cache: the file
// opens and reads as ever, but the program would go on in a file taken from under it. The
// restore is refused with the table's reason, and the database is what it was, byte for byte.
TEST_F(DataBaseFiles, ARestoreBesideAnotherProgramsReadOrWriteIsRefused)
{
    makeDb(QStringLiteral("baza.mdb"), 20);
    const QString backup = folder.file(QStringLiteral("kopia.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza.mdb")), backup));
    addRows(*open(QStringLiteral("baza.mdb")), 20, 5);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const QByteArray original = bytes(folder.file(QStringLiteral("baza.mdb")));
    const struct {
        const char *name;
        testsupport::HeldWrite::Hold hold;
        QString sql;
    } cases[] = {
        {"another program reads it", testsupport::HeldWrite::Hold::Reading,
         QStringLiteral("SELECT count(*) FROM T_PROBA;")},
        {"another program's write in its cache", testsupport::HeldWrite::Hold::InCache,
         QStringLiteral("UPDATE T_PROBA SET Opis = 'zmieniony przez inny program';")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reading holds a read transaction; InCache keeps an UPDATE pending in the other program's
        // cache. In both cases the file on disk reads as usual.
        testsupport::HeldWrite other(folder.file(QStringLiteral("baza.mdb")), c.sql, c.hold);
        ASSERT_TRUE(other.holding()) << qPrintable(other.errors());
        QString error;
        EXPECT_FALSE(dataBase::RestoreBackupDB(backup, QStringLiteral("baza.mdb"), &error));
        // Released before the checks, so a failed assertion does not leave the other program
        // holding the file.
        other.release();

        EXPECT_EQ(error.toStdString(), reasons::database(reasons::Database::Busy).toStdString());
        EXPECT_TRUE(bytes(folder.file(QStringLiteral("baza.mdb"))) == original) << "the database file changed";
        EXPECT_FALSE(exists(QStringLiteral("tmprestore.mdb")));
        ASSERT_TRUE(Global::gDBConnection);
        // 25 = the 20 rows of the backup plus 5 added later: the live database was kept.
        EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 25);
    }
}

TEST_F(DataBaseFiles, TimeOfTheLastBackup)
{
    makeMigratedDb(QStringLiteral("baza.mdb"));
    makeDb(QStringLiteral("baza2.mdb"));
    openAsCurrent(QStringLiteral("baza.mdb"));

    // No backup at all: the settings' date (a database without settings holds 1899-12-30).
    QDateTime t;
    dataBase::GetTime4LastBackup(t, QString());
    // With an empty backup list the date comes from the settings; a database without settings
    // gives 1899-12-30.
    EXPECT_EQ(t.date(), QDate(1899, 12, 30));

    QString name;
    const QDateTime older(QDate(2024, 1, 2), QTime(8, 0, 0));
    const QDateTime newer(QDate(2024, 2, 3), QTime(9, 30, 15));
    // The newer backup is made first and the older one last, so the time found below is the latest
    // time, not the row written last.
    for (const QDateTime &czas : {newer, older}) {
        const QString target = folder.file(dataBase::BackupFileName(QStringLiteral("baza2.mdb"), czas));
        ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza2.mdb"), target, czas, name));
    }
    dataBase::GetTime4LastBackup(t, QStringLiteral("baza2.mdb"));
    EXPECT_EQ(t, newer);
    // Rows only of another database: never backed up.
    dataBase::GetTime4LastBackup(t, QString());
    // With rows only for baza2.mdb, an empty name gives 1900-01-01 00:00 rather than the settings
    // date of the empty-list case.
    EXPECT_EQ(t, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));

    const auto rows = backupRows(QStringLiteral("baza2.mdb"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].second, newer);
    EXPECT_EQ(rows[1].second, older);
    EXPECT_TRUE(backupRows(QStringLiteral("baza.mdb")).empty());
}

TEST_F(DataBaseFiles, ANarrowBackupListIsWidenedAndKept)
{
    makeDb(QStringLiteral("baza.mdb"));
    // The old layout: the backup path is only 255 wide, and there is an extra Uwagi field that the
    // current layout lacks.
    Recordset old({{QStringLiteral("NazwaDB"), FieldType::Text, 50, true},
                   {QStringLiteral("NazwaDBBackup"), FieldType::Text, 255, true},
                   {QStringLiteral("Czas"), FieldType::Date, 0, true},
                   {QStringLiteral("Uwagi"), FieldType::Text, 20, true}});
    old.addNew();
    old.setValue(QStringLiteral("NazwaDB"), Value(QStringLiteral("baza.mdb")));
    old.setValue(QStringLiteral("NazwaDBBackup"), Value(QStringLiteral("baza_20200101000000.bak")));
    old.setValue(QStringLiteral("Czas"), Value(QDateTime(QDate(2020, 1, 1), QTime(0, 0))));
    old.update();
    ASSERT_TRUE(BackupListFile::save(old));

    Recordset rs;
    ASSERT_TRUE(dataBase::LoadBackupDBList(rs, QString()));
    // The loaded recordset has the wide path field and no Uwagi, while still holding the one old
    // row.
    EXPECT_EQ(rs.fields()[rs.fieldIndex(QStringLiteral("NazwaDBBackup"))].size, BackupListFile::PathSize);
    EXPECT_LT(rs.fieldIndex(QStringLiteral("Uwagi")), 0);
    EXPECT_EQ(rs.recordCount(), 1);
    // Field 1 is NazwaDBBackup in the old layout; it is still 255 on disk after loading.
    EXPECT_EQ(BackupListFile::open()->fields()[1].size, 255);  // reading alone writes nothing

    QString name;
    const QDateTime czas(QDate(2024, 6, 1), QTime(12, 0, 0));
    ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), folder.file(QStringLiteral("b.bak")), czas, name));
    const auto stored = BackupListFile::open();
    ASSERT_TRUE(stored);
    // The list written by the backup has the wide field and keeps the old row next to the new one.
    EXPECT_EQ(stored->fields()[stored->fieldIndex(QStringLiteral("NazwaDBBackup"))].size, BackupListFile::PathSize);
    EXPECT_EQ(stored->recordCount(), 2);
}

// Whatever the process umask, the files and folders the operations make or replace are
// the owner's only: the list, a backup with its folder and list, a compacted and a
// restored database.
TEST_F(DataBaseFiles, EveryFileTheOperationsMakeIsOwnerOnly)
{
    namespace fs = std::filesystem;
    // Only the permission bits are compared, not file type or special bits.
    const auto modeOf = [](const QString &path) { return fs::status(path.toStdString()).permissions() & fs::perms::mask; };
    const fs::perms file = fs::perms::owner_read | fs::perms::owner_write;
    // Under umask 022 files would normally come out 0644 and folders 0755. Finding 0600 and 0700
    // shows the operations set the modes themselves.
    const mode_t previous = ::umask(022);
    makeDb(QStringLiteral("baza.mdb"), 30);
    openAsCurrent(QStringLiteral("baza.mdb"));

    Recordset rs;
    QString db, oddz;
    ASSERT_TRUE(dataBase::LoadDBList(rs, db, oddz)) << qPrintable(errorLog());
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("bazy.lst"))), file) << "list";

    const QDateTime czas(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString target = dataBase::BackupFolder() + QStringLiteral("/kopia.bak");
    QString backupName, error;
    ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error)) << qPrintable(error);
    EXPECT_EQ(modeOf(target), file) << "backup";
    EXPECT_EQ(modeOf(dataBase::BackupFolder()), fs::perms::owner_all) << "backup folder";
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("dbbackup.dat"))), file) << "backup list";

    ASSERT_TRUE(dataBase::CompactDB(QStringLiteral("baza.mdb"))) << qPrintable(errorLog());
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("baza.mdb"))), file) << "compaction";

    // The backup is made readable by group and others first, so the restored file's 0600 does not
    // merely copy the source's mode.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(dataBase::RestoreBackupDB(target, QStringLiteral("baza.mdb"))) << qPrintable(errorLog());
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("baza.mdb"))), file) << "restore";
    ::umask(previous);
}

// A backup never takes the place of a file the program or the removal tool keeps in the
// data folder, whichever way the target names it; the file stays as it was.
TEST_F(DataBaseFiles, ABackupNeverReplacesAFileOfTheProgram)
{
    makeDb(QStringLiteral("baza.mdb"), 5);
    makeDb(QStringLiteral("baza2.mdb"), 7);
    openAsCurrent(QStringLiteral("baza.mdb"));
    ASSERT_TRUE(QDir().mkpath(dataBase::BackupFolder()));
    // Each program file holds "kept" so any overwrite shows in its bytes. The last one sits in the
    // Backup folder.
    for (const char *name : {"user.dat", "bazy.lst", "dbbackup.dat", "usrbackup.dat", "Backup/user.dat_20240101120000"}) {
        QFile f(folder.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    // A link in the Backup folder that points at a branch database. Following it, the target would
    // be baza2.mdb.
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("baza2.mdb")), dataBase::BackupFolder() + QStringLiteral("/link.bak")));

    const std::vector<std::pair<QString, QString>> targets{
        {QStringLiteral("the open database"), folder.file(QStringLiteral("baza.mdb"))},
        {QStringLiteral("a branch database"), folder.file(QStringLiteral("baza2.mdb"))},
        {QStringLiteral("a new branch name"), folder.file(QStringLiteral("baza9.mdb"))},
        {QStringLiteral("a path with dots"), dataBase::BackupFolder() + QStringLiteral("/../baza2.mdb")},
        {QStringLiteral("a link into the folder"), dataBase::BackupFolder() + QStringLiteral("/link.bak")},
        {QStringLiteral("the users database"), folder.file(QStringLiteral("user.dat"))},
        {QStringLiteral("the list"), folder.file(QStringLiteral("bazy.lst"))},
        {QStringLiteral("the backup list"), folder.file(QStringLiteral("dbbackup.dat"))},
        {QStringLiteral("the users backup list"), folder.file(QStringLiteral("usrbackup.dat"))},
        {QStringLiteral("a users backup"), dataBase::BackupFolder() + QStringLiteral("/user.dat_20240101120000")},
        {QStringLiteral("a lock file"), folder.file(QStringLiteral("baza2.mdb.lock"))},
    };
    for (const auto &[label, target] : targets) {
        const QByteArray before = bytes(target);
        QString backupName, error;
        EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, QDateTime::currentDateTime(), backupName, &error))
            << qPrintable(label);
        // Every target is refused with the same reason, whether it is named directly, by "..",
        // through the link, or as a name not yet created.
        EXPECT_TRUE(error.contains(QStringLiteral("należy do programu"))) << qPrintable(label) << ": " << qPrintable(error);
        EXPECT_EQ(bytes(target), before) << qPrintable(label);
    }
    // The refused new branch name leaves no file behind.
    EXPECT_FALSE(exists(QStringLiteral("baza9.mdb")));
    EXPECT_EQ(rowCount(QStringLiteral("baza2.mdb")), 7);
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 5);
    // dbbackup.dat still holds "kept": the list was neither rewritten nor given a row.
    EXPECT_EQ(bytes(folder.file(QStringLiteral("dbbackup.dat"))), QByteArray("kept"));  // nothing was recorded
}

TEST(DataBaseNames, BackupFileNameAndPlace)
{
    testsupport::TempDataFolder folder;
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The ".mdb" is replaced by "_" plus yyyyMMddhhmmss and ".bak": baza2.mdb at 2024-03-05
    // 14:07:09 gives baza2_20240305140709.bak.
    EXPECT_EQ(dataBase::BackupFileName(QStringLiteral("baza2.mdb"), t), QStringLiteral("baza2_20240305140709.bak"));
    // Only the final ".mdb" is cut, so the inner dot of "a.b" stays.
    EXPECT_EQ(dataBase::BackupFileName(QStringLiteral("a.b.mdb"), t), QStringLiteral("a.b_20240305140709.bak"));
    // A name without ".mdb" gives an empty string.
    EXPECT_EQ(dataBase::BackupFileName(QStringLiteral("baza"), t), QString());

    // An absolute path is kept as given.
    EXPECT_EQ(dataBase::BackupPath(QStringLiteral("/srv/kopie/x.bak")), QStringLiteral("/srv/kopie/x.bak"));
    // A bare file name is placed in the Backup folder of the data folder.
    EXPECT_EQ(dataBase::BackupPath(QStringLiteral("x.bak")), folder.file(QStringLiteral("Backup/x.bak")));
    // A relative path with ".." is refused, as is a relative path with any folder part, shown in
    // the next line.
    EXPECT_EQ(dataBase::BackupPath(QStringLiteral("../x.bak")), QString());
    EXPECT_EQ(dataBase::BackupPath(QStringLiteral("Backup/x.bak")), QString());
}

}  // namespace
