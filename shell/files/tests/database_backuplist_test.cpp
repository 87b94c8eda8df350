// A backup list that cannot be read only because the system would not give it (another
// program holds it, it is refused, the disk is full) may be whole: it is never kept aside
// nor replaced, the copy is made and the reason told. A damaged list whose keeping aside or
// replacement fails stays as it was, with nothing of the attempt left beside it.
#include "shell/files/database.h"

#include "platform/core/atomicfile.h"
#include "platform/core/clock.h"
#include "platform/core/reasons.h"
#include "shell/dblist/backuplistfile.h"
#include "shell/dblist/dbfilelock.h"
#include "shell/dblist/tests/lockholderprocess.h"
#include "shell/files/tests/databasefixture.h"
#include "testsupport/filefaults.h"
#include "testsupport/smalldisk.h"
#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <iostream>
#include <memory>
#include <optional>

namespace {

using namespace databasetest;

class BackupListKept : public DatabaseFixture {
protected:
    // The open database with two backups listed; `damaged`: then a byte of the list is
    // changed, as a failing disk would.
    void arrange(bool damaged)
    {
        makeDb(QStringLiteral("baza.mdb"), 10);
        openAsCurrent(QStringLiteral("baza.mdb"));
        QString name;
        ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), elsewhere.filePath(QStringLiteral("a.bak")),
                                       QDateTime(QDate(2024, 1, 2), QTime(8, 0)), name));
        ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), elsewhere.filePath(QStringLiteral("b.bak")),
                                       QDateTime(QDate(2024, 2, 3), QTime(9, 30)), name));
        if (damaged) {
            QByteArray content = bytes(BackupListFile::path());
            content[content.size() / 2] = char(content[content.size() / 2] ^ 0x5A);
            QFile list(BackupListFile::path());
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write(content);
        }
        m_list = bytes(BackupListFile::path());
    }

    QString made() const
    {
        return QStringLiteral("Kopia zapasowa została utworzona: %1\n").arg(QDir::toNativeSeparators(target));
    }
    QString damage() const
    {
        return QStringLiteral("Nie można odczytać pliku %1: plik jest uszkodzony (niezgodna suma kontrolna)")
            .arg(QDir::toNativeSeparators(BackupListFile::path()));
    }

    // The backup is made, whole, and nothing beside the list was left of it.
    void expectMadeAndTheListAsItWas(bool copied)
    {
        EXPECT_TRUE(copied);
        EXPECT_EQ(bytes(target), bytes(folder.file(QStringLiteral("baza.mdb"))));
        EXPECT_EQ(bytes(BackupListFile::path()), m_list);
        EXPECT_EQ(BackupListFile::keptAside(), QStringList());
        QStringList hidden =
            QDir(folder.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
        hidden.removeAll(QStringLiteral(".zapelnienie"));  // what fills a full disk
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(QStringLiteral(", ")).toStdString();
    }

    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("kopia.bak"));
    const QDateTime czas{QDate(2024, 3, 5), QTime(14, 7, 9)};
    QByteArray m_list;
};

// Renames into one file of the data folder fail; all other file work goes through.
class RenameIntoFails : public AtomicFile::Operations {
public:
    explicit RenameIntoFails(QString prefix) : m_prefix(std::move(prefix)) {}
    bool rename(const QString &from, const QString &to, bool keepExisting, QString &error) override
    {
        const QString name = QFileInfo(to).fileName();
        if (name == m_prefix || (m_prefix.endsWith(QLatin1Char('-')) && name.startsWith(m_prefix))) {
            error = QStringLiteral("injected failure");
            return false;
        }
        return Operations::rename(from, to, keepExisting, error);
    }

private:
    QString m_prefix;
};

// A list another program holds, even a damaged one, is not read, kept aside nor replaced:
// the other program may be writing it.
TEST_F(BackupListKept, AListAnotherProgramHoldsIsLeftAsItIs)
{
    arrange(true);
    testsupport::LockHolderProcess other(BackupListFile::FileName);
    ASSERT_TRUE(other.holdsLock());

    QString backupName, error;
    bool copied = false;
    EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error, &copied));
    other.release();

    EXPECT_EQ(error.toStdString(),
              (made()
               + QStringLiteral("Nie udało się jednak zapisać jej na liście kopii "
                                "(Plik dbbackup.dat jest używany przez inny program.)."))
                  .toStdString());
    expectMadeAndTheListAsItWas(copied);
}

// A whole list the system refuses this program is not taken for a damaged one.
TEST_F(BackupListKept, AListTheSystemRefusesIsLeftAsItIs)
{
    arrange(false);
    QString backupName, error;
    bool copied = false;
    {
        testsupport::Unreadable refused(BackupListFile::path());
        if (!refused.ok())
            GTEST_SKIP() << refused.why().toStdString();
        EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error, &copied));
    }

    EXPECT_EQ(error.toStdString(),
              (made()
               + QStringLiteral("Nie udało się jednak zapisać jej na liście kopii, ponieważ nie można odczytać tej "
                                "listy (Nie można otworzyć pliku %1: %2). Lista kopii pozostała bez zmian.")
                     .arg(QDir::toNativeSeparators(BackupListFile::path()), reasons::system(EACCES)))
                  .toStdString());
    expectMadeAndTheListAsItWas(copied);
    Recordset listed;
    ASSERT_TRUE(dataBase::LoadBackupDBList(listed, QString()));
    EXPECT_EQ(listed.recordCount(), 2);
}

// On a full disk a damaged list cannot be kept aside: the copy made elsewhere is told with
// the disk's reason, and the list stays as it was, with no part of a list kept aside.
TEST_F(BackupListKept, ADamagedListOnAFullDiskIsLeftAsItIs)
{
    testsupport::SmallDisk disk(folder.path(), 32 << 20);
    if (!disk.ok())
        GTEST_SKIP() << disk.why().toStdString();
    arrange(true);
    ASSERT_TRUE(disk.fill()) << qPrintable(disk.why());
    // Where a lock can be had on the full disk the list is read and found damaged; where
    // it cannot, the lock's own failure is told.
    const bool lockable = DbListLock(BackupListFile::FileName, 0).isLocked();

    QString backupName, error;
    bool copied = false;
    EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error, &copied));

    if (lockable) {
        const QString start = made()
            + QStringLiteral("Nie udało się jednak zapisać jej na liście kopii, ponieważ nie można odczytać tej listy "
                             "(%1), a nie udało się zastąpić jej nową listą (")
                  .arg(damage());
        EXPECT_TRUE(error.startsWith(start)) << error.toStdString();
        EXPECT_TRUE(
            error.endsWith(QStringLiteral(": %1). Lista kopii pozostała bez zmian.").arg(reasons::system(ENOSPC))))
            << error.toStdString();
    } else {
        EXPECT_EQ(error.toStdString(),
                  (made()
                   + QStringLiteral("Nie udało się jednak zapisać jej na liście kopii (Nie można utworzyć pliku "
                                    "blokady %1.lock: %2).")
                         .arg(QDir::toNativeSeparators(BackupListFile::path()), reasons::system(ENOSPC)))
                      .toStdString());
    }
    expectMadeAndTheListAsItWas(copied);
    Global::gDBConnection.reset();
}

// A damaged list that cannot be kept aside, or whose new list cannot be written, stays as
// it was, and so nothing is left kept aside: the next backup tries again.
TEST_F(BackupListKept, ADamagedListThatCannotBeReplacedIsLeftAsItIs)
{
    struct Case {
        const char *label;
        QString failingInto;  // the file whose rename fails; "...-": every name it begins
        QString failingPath;
    };
    const std::vector<Case> cases{
        {"keeping it aside fails", QStringLiteral("dbbackup.dat.uszkodzona-"),
         folder.file(QStringLiteral("dbbackup.dat.uszkodzona-20240305-140709"))},
        {"the new list cannot be written", QStringLiteral("dbbackup.dat"), BackupListFile::path()},
    };
    arrange(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(target);
        const auto previous = AtomicFile::setOperations(std::make_shared<RenameIntoFails>(c.failingInto));
        QString backupName, error;
        bool copied = false;
        {
            dzclock::Pin now(czas);
            EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error, &copied));
        }
        AtomicFile::setOperations(previous);

        EXPECT_EQ(error.toStdString(),
                  (made()
                   + QStringLiteral("Nie udało się jednak zapisać jej na liście kopii, ponieważ nie można odczytać "
                                    "tej listy (%1), a nie udało się zastąpić jej nową listą (Nie można zastąpić "
                                    "pliku %2: injected failure). Lista kopii pozostała bez zmian.")
                         .arg(damage(), QDir::toNativeSeparators(c.failingPath)))
                      .toStdString());
        expectMadeAndTheListAsItWas(copied);
    }
}

}  // namespace
