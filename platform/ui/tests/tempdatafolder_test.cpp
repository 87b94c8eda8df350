/*
 * Checks that TempDataFolder points DataFolder at a fresh folder of its own, that it nests, that
 * it removes its folder on leaving, and that it puts DUZEDAVIVA_HOME back as it found it, whether
 * set or unset.
 */
#include "testsupport/tempdatafolder.h"
#include "platform/core/datafolder.h"
#include <QDir>
#include <gtest/gtest.h>

TEST(TempDataFolder, PointsTheDataFolderThereAndRestoresThePreviousOne)
{
    const bool hadHome = qEnvironmentVariableIsSet("DUZEDAVIVA_HOME");
    const QByteArray home = qgetenv("DUZEDAVIVA_HOME");
    qputenv("DUZEDAVIVA_HOME", "/tmp/dz-zewnetrzny-folder");
    {
        testsupport::TempDataFolder outer;
        EXPECT_EQ(DataFolder::path(), QDir(outer.path()).absolutePath());
        QString innerPath;
        {
            testsupport::TempDataFolder inner;
            innerPath = inner.path();
            EXPECT_NE(innerPath, outer.path());
            EXPECT_EQ(DataFolder::file("Error.Log"), inner.file("Error.Log"));
        }
        EXPECT_FALSE(QDir(innerPath).exists());
        EXPECT_EQ(DataFolder::path(), QDir(outer.path()).absolutePath());
    }
    EXPECT_EQ(qgetenv("DUZEDAVIVA_HOME"), "/tmp/dz-zewnetrzny-folder");
    {
        // With the variable unset beforehand, it must be unset again after the scope ends, not
        // left empty.
        qunsetenv("DUZEDAVIVA_HOME");
        testsupport::TempDataFolder only;
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("DUZEDAVIVA_HOME"));
    // Puts back the caller's value and resets DataFolder, so no later test sees this one's folder.
    hadHome ? qputenv("DUZEDAVIVA_HOME", home) : qunsetenv("DUZEDAVIVA_HOME");
    DataFolder::reset();
}
