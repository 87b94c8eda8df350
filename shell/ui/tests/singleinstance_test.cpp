#include "shell/ui/singleinstance.h"
#include "testsupport/tempdatafolder.h"
#include "testsupport/wait.h"
#include <QSignalSpy>
#include <gtest/gtest.h>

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

}  // namespace
