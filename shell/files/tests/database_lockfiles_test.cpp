#include "shell/files/database.h"

#include "platform/core/reasons.h"
#include "shell/dblist/backuplistfile.h"
#include "shell/dblist/dblistfile.h"
#include "shell/dblist/tests/lockholderprocess.h"
#include "shell/files/dbfilework.h"
#include "shell/files/tests/databasefixture.h"
#include "shell/global.h"
#include "testsupport/filefaults.h"
#include "testsupport/filesizelimit.h"
#include "testsupport/leftlocks.h"
#include "testsupport/smalldisk.h"
#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

namespace {

using namespace databasetest;
using testsupport::FileSizeLimit;
using testsupport::SmallDisk;
using testsupport::Unwritable;

// What keeps the data folder from taking a new file for one case.
enum class Kind { FullDisk, SizeLimit, UnwritableFolder, ReadOnlyDisk };

struct Condition {
    const char *label;
    Kind kind;
    int errnum;  // the number whose reason the user reads
};

// An operation that needs a lock file in the data folder, and what it says when it
// cannot make one: `lockOf` names the lock's file; `copiedFirst` that the backup's copy
// (made elsewhere) is made before the lock is needed, and told as made.
struct Operation {
    const char *label;
    QString lockOf;
    bool copiedFirst;
    std::function<bool(const QString &target, QString &error, bool &copied)> run;
};

class DataBaseLockFiles : public DatabaseFixture {
protected:
    void TearDown() override
    {
        DbFileWork::setCopyMadeHook({});
        DatabaseFixture::TearDown();
    }
};

// A lock file beside a list or a database that cannot be made is told with the reason from
// the program's table, as the files themselves are: a full disk, a folder that cannot be
// written and a read-only disk each say what they are, and the copy a backup made before
// it needed the list's lock is told as made, where it is.
TEST_F(DataBaseLockFiles, ALockFileThatCannotBeMadeIsToldByItsReason)
{
    const std::vector<Condition> conditions{
        {"a full disk", Kind::FullDisk, ENOSPC},
        {"a file-size limit", Kind::SizeLimit, EFBIG},
        {"a folder that cannot be written", Kind::UnwritableFolder, EACCES},
        {"a read-only disk", Kind::ReadOnlyDisk, EROFS},
    };
    const QDateTime czas(QDate(2024, 3, 5), QTime(14, 7, 9));
    const std::vector<Operation> operations{
        {"a backup of the open database to another disk", QStringLiteral("dbbackup.dat"), true,
         [&czas](const QString &target, QString &error, bool &copied) {
             QString backupName;
             return dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error, &copied);
         }},
        {"a backup of another database", QStringLiteral("baza2.mdb"), false,
         [&czas](const QString &target, QString &error, bool &copied) {
             QString backupName;
             return dataBase::BackupDB(QStringLiteral("baza2.mdb"), target, czas, backupName, &error, &copied);
         }},
        {"a compaction", QStringLiteral("baza2.mdb"), false,
         [](const QString &, QString &error, bool &) {
             return dataBase::CompactDB(QStringLiteral("baza2.mdb"), &error);
         }},
        {"the list of databases", QStringLiteral("bazy.lst"), false,
         [](const QString &, QString &error, bool &) {
             Recordset rs;
             QString aktywna, oddzial;
             return dataBase::LoadDBList(rs, aktywna, oddzial, &error);
         }},
    };
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("kopia.bak"));

    for (const Condition &c : conditions) {
        for (const Operation &op : operations) {
            SCOPED_TRACE(std::string(c.label) + ", " + op.label);
            Global::gDBConnection.reset();
            QDir(folder.path()).removeRecursively();
            QDir().mkpath(folder.path());
            std::optional<SmallDisk> disk;
            if (c.kind == Kind::FullDisk || c.kind == Kind::ReadOnlyDisk) {
                disk.emplace(folder.path(), 32 << 20);
                if (!disk->ok()) {
                    std::cout << "not run here (" << c.label << "): " << disk->why().toStdString() << std::endl;
                    break;
                }
            }
            makeDb(QStringLiteral("baza.mdb"), 40);
            makeDb(QStringLiteral("baza2.mdb"), 40);
            writeList({marked(Lodz), Lublin});
            const QByteArray second = bytes(folder.file(QStringLiteral("baza2.mdb")));
            const QByteArray list = bytes(DbListFile::path());
            QFile::remove(target);

            std::unique_ptr<Unwritable> unwritable;
            std::unique_ptr<FileSizeLimit> limit;
            if (c.kind == Kind::FullDisk) {
                ASSERT_TRUE(disk->fill()) << qPrintable(disk->why());
            }
            if (c.kind == Kind::ReadOnlyDisk) {
                ASSERT_TRUE(disk->makeReadOnly()) << qPrintable(disk->why());
            }
            if (c.kind == Kind::UnwritableFolder) {
                unwritable = std::make_unique<Unwritable>(folder.path(), Unwritable::Kind::Folder);
                if (!unwritable->ok()) {
                    std::cout << "not run here (" << c.label << "): " << unwritable->why().toStdString() << std::endl;
                    break;
                }
            }
            // The limit holds for every file of the process, the copy's as well: for a
            // backup that copies first it begins once the copy is made.
            if (c.kind == Kind::SizeLimit) {
                if (op.copiedFirst)
                    DbFileWork::setCopyMadeHook(
                        [&limit](const QString &) { limit = std::make_unique<FileSizeLimit>(0); });
                else
                    limit = std::make_unique<FileSizeLimit>(0);
            }
            openAsCurrent(QStringLiteral("baza.mdb"));

            QString error;
            bool copied = false;
            const bool done = op.run(target, error, copied);

            limit.reset();
            DbFileWork::setCopyMadeHook({});
            const QString lockFailure =
                QStringLiteral("Nie można utworzyć pliku blokady %1: %2")
                    .arg(QDir::toNativeSeparators(folder.file(op.lockOf + QStringLiteral(".lock"))),
                         reasons::system(c.errnum));
            EXPECT_FALSE(done);
            if (op.copiedFirst) {
                EXPECT_TRUE(copied);
                EXPECT_EQ(error.toStdString(),
                          (QStringLiteral("Kopia zapasowa została utworzona: %1\n"
                                          "Nie udało się jednak zapisać jej na liście kopii (%2).")
                               .arg(QDir::toNativeSeparators(target), lockFailure))
                              .toStdString());
                EXPECT_EQ(bytes(target), bytes(folder.file(QStringLiteral("baza.mdb"))));
            } else {
                EXPECT_EQ(error.toStdString(), lockFailure.toStdString());
                EXPECT_FALSE(QFileInfo::exists(target));
            }
            EXPECT_TRUE(testsupport::noLibraryWords(error));
            EXPECT_EQ(bytes(folder.file(QStringLiteral("baza2.mdb"))), second);
            EXPECT_EQ(bytes(DbListFile::path()), list);
            EXPECT_FALSE(exists(QStringLiteral("dbbackup.dat")));

            Global::gDBConnection.reset();
        }
    }
}

// The backups of one database on the list, newest first.
QStringList listedBackups()
{
    Recordset rs;
    QString error;
    EXPECT_TRUE(dataBase::LoadBackupDBList(rs, QStringLiteral("baza.mdb"), &error)) << error.toStdString();
    QStringList names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << rs.value(QStringLiteral("NazwaDBBackup")).text();
    return names;
}

// Whatever a run that ended left in the backup list's lock file, no program holds it: each
// backup is made and listed, and the list reads without a wait.
TEST_F(DataBaseLockFiles, ABackupIsListedWhateverALockFileNoRunningProgramHoldsContains)
{
    makeDb(QStringLiteral("baza.mdb"), 4);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const QString lock = BackupListFile::FileName + QStringLiteral(".lock");
    testsupport::LeftLocks left;
    ASSERT_TRUE(left.ok());
    QStringList made;
    int second = 0;
    for (const testsupport::LeftLock &row : left.rows()) {
        SCOPED_TRACE(row.label);
        ASSERT_TRUE(testsupport::LeftLocks::put(lock, row.bytes));
        const QDateTime czas(QDate(2024, 3, 5), QTime(14, 7, ++second));
        const QString target = folder.file(dataBase::BackupFileName(QStringLiteral("baza.mdb"), czas));

        QString backupName, error;
        bool copied = false;
        EXPECT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error, &copied))
            << error.toStdString();
        EXPECT_TRUE(copied);
        made.prepend(target);
        EXPECT_EQ(listedBackups(), made);
        EXPECT_FALSE(exists(lock));
        QFile::remove(folder.file(lock));  // so that a row that fails leaves the next one alone
    }
}

// Beside a program that holds the backup list, a backup is made and the user is told that
// it could not be listed and why; the list stays as it was.
TEST_F(DataBaseLockFiles, ABackupBesideAProgramHoldingTheListIsMadeAndToldUnlisted)
{
    makeDb(QStringLiteral("baza.mdb"), 4);
    openAsCurrent(QStringLiteral("baza.mdb"));
    testsupport::LockHolderProcess other(BackupListFile::FileName);
    ASSERT_TRUE(other.holdsLock());
    const QDateTime czas(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString target = folder.file(dataBase::BackupFileName(QStringLiteral("baza.mdb"), czas));

    QString backupName, error;
    bool copied = false;
    EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error, &copied));

    EXPECT_TRUE(copied);
    EXPECT_EQ(error.toStdString(),
              QStringLiteral("Kopia zapasowa została utworzona: %1\n"
                             "Nie udało się jednak zapisać jej na liście kopii "
                             "(Plik dbbackup.dat jest używany przez inny program.).")
                  .arg(QDir::toNativeSeparators(target))
                  .toStdString());
    EXPECT_EQ(bytes(target), bytes(folder.file(QStringLiteral("baza.mdb"))));
    EXPECT_FALSE(exists(QStringLiteral("dbbackup.dat")));
    EXPECT_TRUE(exists(QStringLiteral("dbbackup.dat.lock")));
}

}  // namespace
