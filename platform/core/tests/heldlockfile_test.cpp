#include "platform/core/heldlockfile.h"
#include "platform/core/reasons.h"
#include "testsupport/filefaults.h"
#include "testsupport/leftlocks.h"
#include "testsupport/tempdatafolder.h"
#include "testsupport/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

const QByteArray OwnNumber = QByteArray::number(qint64(::getpid())) + '\n';

class HeldLockFileTest : public ::testing::Test {
protected:
    testsupport::TempDataFolder folder;
    const QString path = folder.file(QStringLiteral("baza.mdb.lock"));
};

// Whatever a run that ended left in the file, nobody holds it: it is taken, the holder's
// number replaces what was there, and the file goes when the lock is let go.
TEST_F(HeldLockFileTest, ALockFileNoRunningProgramHoldsIsTakenWhateverItHolds)
{
    testsupport::LeftLocks left;
    ASSERT_TRUE(left.ok());
    for (const testsupport::LeftLock &row : left.rows()) {
        SCOPED_TRACE(row.label);
        ASSERT_TRUE(testsupport::LeftLocks::put(QStringLiteral("baza.mdb.lock"), row.bytes));
        HeldLockFile lock(path);
        ASSERT_TRUE(lock.tryLock()) << lock.errorMessage().toStdString();
        EXPECT_EQ(contentOf(path), OwnNumber);
        lock.unlock();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// Not recursive: a second lock of the same file in the same process is refused as one of
// another process is, and the file is the owner's only.
TEST_F(HeldLockFileTest, OneHolderAtATimeWithinTheProcess)
{
    HeldLockFile first(path);
    ASSERT_TRUE(first.tryLock());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    HeldLockFile second(path);
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_TRUE(second.errorMessage().isEmpty());
    EXPECT_EQ(contentOf(path), OwnNumber);

    first.unlock();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(second.tryLock());
    EXPECT_FALSE(second.heldElsewhere());
}

// A waiter gets the lock once the holder lets go within the wait, not before.
TEST_F(HeldLockFileTest, AWaiterGetsTheLockWhenTheHolderLetsGo)
{
    auto holder = std::make_unique<HeldLockFile>(path);
    ASSERT_TRUE(holder->tryLock());
    std::atomic<bool> letGo{false};
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        letGo = true;
        holder->unlock();
    });
    HeldLockFile waiter(path);
    const bool taken = waiter.tryLock(testsupport::kHangGuardMs);
    release.join();
    EXPECT_TRUE(taken);
    EXPECT_TRUE(letGo);
}

// The file is removed on unlock, so a contender may lock a file that the path no longer
// names while another makes a new one: it must see that and try again, or two hold the
// lock at once. Contenders that take and let go of one lock as fast as they can.
TEST_F(HeldLockFileTest, ContendersNeverHoldItTogether)
{
    constexpr int Contenders = 4;
    constexpr int Turns = 400;
    std::atomic<int> inside{0};
    std::atomic<int> together{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < Contenders; ++i) {
        threads.emplace_back([&] {
            for (int taken = 0; taken < Turns;) {
                HeldLockFile lock(path);
                if (!lock.tryLock()) {
                    if (!lock.heldElsewhere()) {
                        ++failures;
                        return;
                    }
                    continue;
                }
                if (inside.fetch_add(1) != 0)
                    ++together;
                std::this_thread::yield();
                inside.fetch_sub(1);
                ++taken;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(together.load(), 0);
    EXPECT_EQ(failures.load(), 0);
}

// A holder whose file someone else removed and another program made anew leaves the new
// file alone when it lets go: its holder still has it.
TEST_F(HeldLockFileTest, LettingGoRemovesOnlyTheFileItHolds)
{
    HeldLockFile first(path);
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(QFile::remove(path));
    HeldLockFile second(path);
    ASSERT_TRUE(second.tryLock());

    first.unlock();

    EXPECT_TRUE(QFileInfo::exists(path));
    HeldLockFile third(path);
    EXPECT_FALSE(third.tryLock());
    EXPECT_TRUE(third.heldElsewhere());
}

// A program started while the lock is held does not inherit it: it would hold the lock
// on after the program ended.
TEST_F(HeldLockFileTest, AProgramStartedWhileItIsHeldDoesNotHoldIt)
{
    HeldLockFile lock(path);
    ASSERT_TRUE(lock.tryLock());
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("sleep", "sleep", "3600", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    const QString proc = QStringLiteral("/proc/%1").arg(child);
    const bool ranSleep = testsupport::waitFor(
        [&] { return QFileInfo(proc + QStringLiteral("/exe")).symLinkTarget().endsWith(QStringLiteral("/sleep")); });
    QStringList open;
    for (const QFileInfo &fd : QDir(proc + QStringLiteral("/fd")).entryInfoList(QDir::AllEntries | QDir::System))
        open << fd.symLinkTarget();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(ranSleep);
    EXPECT_FALSE(open.contains(QFileInfo(path).canonicalFilePath())) << open.join(QLatin1Char(' ')).toStdString();
}

// A lock file that cannot be made is told with its path and the table's reason; it is no
// lock held elsewhere.
TEST_F(HeldLockFileTest, ALockFileThatCannotBeMadeIsToldByItsPathAndReason)
{
    struct Case {
        const char *label;
        int errnum;
    };
    for (const Case &c :
         {Case{"a folder where the file should be", EISDIR}, Case{"a folder that cannot be written", EACCES}}) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<testsupport::Unwritable> unwritable;
        if (c.errnum == EISDIR) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            QDir(path).removeRecursively();
            unwritable =
                std::make_unique<testsupport::Unwritable>(folder.path(), testsupport::Unwritable::Kind::Folder);
            if (!unwritable->ok()) {
                std::cout << "not run here: " << unwritable->why().toStdString() << std::endl;
                continue;
            }
        }
        HeldLockFile lock(path);
        EXPECT_FALSE(lock.tryLock(200));
        EXPECT_FALSE(lock.heldElsewhere());
        EXPECT_EQ(lock.errorMessage().toStdString(),
                  QStringLiteral("Nie można utworzyć pliku blokady %1: %2")
                      .arg(QDir::toNativeSeparators(path), reasons::system(c.errnum))
                      .toStdString());
        EXPECT_TRUE(testsupport::noLibraryWords(lock.errorMessage()));
    }
}

}  // namespace
