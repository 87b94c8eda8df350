#include "platform/core/reasons.h"
#include "shell/ui/singleinstance.h"
#include "testsupport/filefaults.h"
#include "testsupport/leftlocks.h"
#include "testsupport/tempdatafolder.h"
#include "testsupport/wait.h"
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <cerrno>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

TEST(SingleInstance, ALaterInstanceOnTheSameFolderIsRefusedAndRaisesTheFirst)
{
    testsupport::TempDataFolder folder;
    SingleInstance first(folder.path());
    ASSERT_TRUE(first.tryAcquire());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);

    SingleInstance later(folder.path());
    EXPECT_FALSE(later.tryAcquire());
    EXPECT_FALSE(later.isPrimary());
    EXPECT_TRUE(later.activateRunning());
    EXPECT_TRUE(testsupport::waitFor([&raised] { return raised.count() > 0; }));
    EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstance, InstancesOfDifferentFoldersDoNotMeet)
{
    testsupport::TempDataFolder one;
    testsupport::TempDataFolder two;
    EXPECT_NE(SingleInstance::serverName(one.path()), SingleInstance::serverName(two.path()));
    EXPECT_EQ(SingleInstance::serverName(one.path()), SingleInstance::serverName(one.path() + QStringLiteral("/")));

    SingleInstance first(one.path());
    SingleInstance second(two.path());
    EXPECT_TRUE(first.tryAcquire());
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstance, TheFolderIsFreeAgainWhenTheInstanceEnds)
{
    testsupport::TempDataFolder folder;
    {
        SingleInstance first(folder.path());
        ASSERT_TRUE(first.tryAcquire());
    }
    SingleInstance next(folder.path());
    EXPECT_TRUE(next.tryAcquire());
    // Nobody else listens on the folder's name: a request reaches the new instance.
    QSignalSpy raised(&next, &SingleInstance::activationRequested);
    SingleInstance later(folder.path());
    EXPECT_FALSE(later.tryAcquire());
    EXPECT_TRUE(later.activateRunning());
    EXPECT_TRUE(testsupport::waitFor([&raised] { return raised.count() > 0; }));
}

TEST(SingleInstance, NoRunningInstanceTakesNoRequest)
{
    testsupport::TempDataFolder folder;
    SingleInstance alone(folder.path());
    EXPECT_FALSE(alone.activateRunning(200));
}

// Whatever a run that ended left in the folder's lock file, no program runs there: this one
// becomes the folder's instance, holds the folder and brings itself forward when a later
// one is started.
TEST(SingleInstance, ALockFileNoRunningProgramHoldsIsTakenOver)
{
    testsupport::TempDataFolder folder;
    testsupport::LeftLocks left;
    ASSERT_TRUE(left.ok());
    for (const testsupport::LeftLock &row : left.rows()) {
        SCOPED_TRACE(row.label);
        ASSERT_TRUE(testsupport::LeftLocks::put(SingleInstance::LockFileName, row.bytes));
        SingleInstance first(folder.path());
        const bool taken = first.tryAcquire();
        EXPECT_TRUE(taken);
        if (!taken) {
            QFile::remove(folder.file(SingleInstance::LockFileName));  // for the next row
            continue;
        }
        EXPECT_TRUE(first.holdsFolder());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);

        SingleInstance later(folder.path());
        EXPECT_FALSE(later.tryAcquire());
        EXPECT_TRUE(later.activateRunning());
        EXPECT_TRUE(testsupport::waitFor([&raised] { return raised.count() > 0; }));
    }
}

// A lock file that cannot be made does not stop the program, which then holds no folder;
// the error log says which file and why, in the table's words.
TEST(SingleInstance, ALockFileThatCannotBeMadeIsLoggedByItsPathAndReason)
{
    struct Case {
        const char *label;
        int errnum;
    };
    testsupport::TempDataFolder folder;
    const QString lock = folder.file(SingleInstance::LockFileName);
    const QString log = folder.file(QStringLiteral("Error.Log"));
    for (const Case &c :
         {Case{"a folder where the lock file should be", EISDIR}, Case{"a folder that cannot be written", EACCES}}) {
        SCOPED_TRACE(c.label);
        QDir(lock).removeRecursively();
        // The log is there already: a folder that takes no new file still lets it grow.
        QFile::remove(log);
        QFile(log).open(QIODevice::WriteOnly);
        std::unique_ptr<testsupport::Unwritable> unwritable;
        if (c.errnum == EISDIR) {
            ASSERT_TRUE(QDir().mkpath(lock));
        } else {
            unwritable =
                std::make_unique<testsupport::Unwritable>(folder.path(), testsupport::Unwritable::Kind::Folder);
            if (!unwritable->ok()) {
                std::cout << "not run here: " << unwritable->why().toStdString() << std::endl;
                continue;
            }
        }
        SingleInstance first(folder.path());
        EXPECT_TRUE(first.tryAcquire());
        EXPECT_TRUE(first.isPrimary());
        EXPECT_FALSE(first.holdsFolder());

        QFile read(log);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(read.readAll());
        EXPECT_TRUE(logged.contains(QStringLiteral("[Duzedaviva.SingleInstance.tryAcquire] "
                                                   "Nie można utworzyć pliku blokady %1: %2")
                                        .arg(QDir::toNativeSeparators(lock), reasons::system(c.errnum))))
            << logged.toStdString();
    }
}

}  // namespace
