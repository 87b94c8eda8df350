/*
 * Tests DbFileLock and DbListLock against a temporary data folder, where a held database lock
 * shows as "<name>.lock" and disappears on unlock. A second holder, in this process or in a helper
 * process, is refused and reports heldElsewhere until the first lets go. A lock left by a killed
 * process is taken over.
 */
#include "shell/dblist/dbfilelock.h"

#include "shell/dblist/tests/lockholderprocess.h"
#include "testsupport/tempdatafolder.h"
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString Db = QStringLiteral("baza2.mdb");

TEST(DbFileLock, OneHolderAtATimeWithinTheProcess)
{
    testsupport::TempDataFolder folder;
    DbFileLock first(Db);
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("baza2.mdb.lock"))));

    DbFileLock second(Db);
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(second.heldElsewhere());

    first.unlock();
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("baza2.mdb.lock"))));
    EXPECT_TRUE(second.tryLock());
    EXPECT_FALSE(second.heldElsewhere());
}

TEST(DbFileLock, AnotherProcessHoldsItUntilItEnds)
{
    testsupport::TempDataFolder folder;
    testsupport::LockHolderProcess holder(Db);
    ASSERT_TRUE(holder.holdsLock());

    DbFileLock lock(Db);
    // The helper process still runs, so even the tryLock(200) attempt must fail.
    EXPECT_FALSE(lock.tryLock(200));
    EXPECT_TRUE(lock.heldElsewhere());

    holder.release();
    EXPECT_TRUE(lock.tryLock());
}

TEST(DbFileLock, ALockLeftByACrashedProcessIsTakenOver)
{
    testsupport::TempDataFolder folder;
    testsupport::LockHolderProcess holder(Db);
    ASSERT_TRUE(holder.holdsLock());
    holder.kill();
    ASSERT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("baza2.mdb.lock"))));

    DbFileLock lock(Db);
    EXPECT_TRUE(lock.tryLock());
}

TEST(DbFileLock, RefusesANameWithAFolderPart)
{
    testsupport::TempDataFolder folder;
    DbFileLock lock(QStringLiteral("../baza2.mdb"));
    EXPECT_FALSE(lock.tryLock());
    // A refused name is an error, not contention: nothing is held elsewhere, and an error message
    // is set.
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_FALSE(lock.errorMessage().isEmpty());
}

TEST(DbListLock, WaitsForTheOtherHolder)
{
    testsupport::TempDataFolder folder;
    {
        DbListLock held(QStringLiteral("bazy.lst"));
        ASSERT_TRUE(held.isLocked());
        // Refused while `held` lives in the same scope; once the block ends, `again` gets the
        // lock.
        DbListLock busy(QStringLiteral("bazy.lst"), 100);
        EXPECT_FALSE(busy.isLocked());
    }
    DbListLock again(QStringLiteral("bazy.lst"), 0);
    EXPECT_TRUE(again.isLocked());
}

}  // namespace
