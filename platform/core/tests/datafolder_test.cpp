/*
 * Tests DataFolder and AppConfig against a data folder named by the DUZEDAVIVA_HOME variable.
 * DataFolder::path() reads the variable, creates the folder with owner-only mode and keeps that
 * path until DataFolder::reset(). DataFolder::file() builds a path inside the folder, but only for
 * a plain file name. AppConfig keeps its values in duzedaviva.conf in that folder, answers
 * defaults until a value is set, and makes the file owner-only on every write. The fixture sets
 * the variable before calling reset(), so the first path() call in each test sees a fresh folder.
 */
#include "platform/core/appconfig.h"
#include "platform/core/datafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Mode bits as the system holds them.
fs::perms modeOf(const QString &path)
{
    // The mask keeps every mode bit, including the set-id and sticky bits, so comparing with
    // owner_all also shows that none of those are set.
    return fs::status(path.toStdString()).permissions() & fs::perms::mask;
}

// Points $DUZEDAVIVA_HOME at a folder that does not exist yet inside a temporary folder.
class DataFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // A null array means the variable was unset, which TearDown tells apart from a variable
        // set to an empty value.
        m_saved = qgetenv("DUZEDAVIVA_HOME");
        // Neither sub nor home exists yet, so the isDir check below shows that path() also makes
        // the missing parent folder.
        m_home = m_tmp.filePath(QStringLiteral("sub/home"));
        qputenv("DUZEDAVIVA_HOME", m_home.toUtf8());
        DataFolder::reset();
    }
    void TearDown() override
    {
        if (m_saved.isNull())
            qunsetenv("DUZEDAVIVA_HOME");
        else
            qputenv("DUZEDAVIVA_HOME", m_saved);
        // Reset after restoring the variable, so no later test finds this test's folder cached.
        DataFolder::reset();
    }

    QTemporaryDir m_tmp;
    QByteArray m_saved;
    QString m_home;
};

TEST_F(DataFolderFixture, FolderFromTheVariableIsCreatedOwnerOnly)
{
    EXPECT_EQ(DataFolder::path(), QDir(m_home).absolutePath());
    const QFileInfo info(m_home);
    ASSERT_TRUE(info.isDir());
    EXPECT_EQ(modeOf(m_home), fs::perms::owner_all);
    EXPECT_EQ(DataFolder::file(QStringLiteral("bazy.lst")), m_home + QStringLiteral("/bazy.lst"));

    // The cached folder follows the variable only after reset().
    const QString other = m_tmp.filePath(QStringLiteral("other"));
    qputenv("DUZEDAVIVA_HOME", other.toUtf8());
    // This is still the old folder, because the cached path does not follow the variable until
    // reset().
    EXPECT_EQ(DataFolder::path(), m_home);
    DataFolder::reset();
    EXPECT_EQ(DataFolder::path(), other);
}

TEST_F(DataFolderFixture, OnlyPlainFileNamesAreAccepted)
{
    struct Row {
        QString name;
        bool plain;
    };
    // Three dots and names with inner dots or blanks pass. An empty name, . and .., either kind of
    // slash, and an embedded NUL are refused.
    const Row rows[] = {
        {QStringLiteral("baza.mdb"), true},
        {QStringLiteral("Error.Log"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral(" a b "), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../user.dat"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("Backup/baza.mdb"), false},
        {QStringLiteral("..\\user.dat"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(DataFolder::isPlainFileName(r.name), r.plain) << qPrintable(r.name);
        // For each refused name, file() answers an empty path.
        EXPECT_EQ(DataFolder::file(r.name).isEmpty(), !r.plain) << qPrintable(r.name);
    }
}

using AppConfigFixture = DataFolderFixture;

TEST_F(AppConfigFixture, DefaultsUntilSetThenStoredOwnerOnly)
{
    // These are the values answered before anything is set.
    EXPECT_EQ(AppConfig::databasePassword(), QStringLiteral("VZ58KEMB"));
    EXPECT_EQ(AppConfig::serviceCode(), QString());  // the built-in one is known only by its hash
    EXPECT_EQ(AppConfig::value(QStringLiteral("other/key"), QStringLiteral("dflt")), QStringLiteral("dflt"));

    // A semicolon, an equals sign, a hash and a non-ASCII letter must come back unchanged after
    // being stored.
    AppConfig::setDatabasePassword(QStringLiteral("nowe hasło;=#"));
    AppConfig::setServiceCode(QStringLiteral("KOD"));
    AppConfig::setValue(QStringLiteral("other/key"), QStringLiteral("x"));
    EXPECT_EQ(AppConfig::databasePassword(), QStringLiteral("nowe hasło;=#"));
    EXPECT_EQ(AppConfig::serviceCode(), QStringLiteral("KOD"));
    EXPECT_EQ(AppConfig::value(QStringLiteral("other/key")), QStringLiteral("x"));

    const QString conf = m_home + QStringLiteral("/duzedaviva.conf");
    ASSERT_TRUE(QFile::exists(conf));
    EXPECT_EQ(modeOf(conf), fs::perms::owner_read | fs::perms::owner_write);

    // A loosened file is tightened again by the next write.
    QFile::setPermissions(conf, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Any write, here of the service code, sets the mode back to 0600.
    AppConfig::setServiceCode(QStringLiteral("KOD2"));
    EXPECT_EQ(modeOf(conf), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(AppConfig::serviceCode(), QStringLiteral("KOD2"));
}

}  // namespace
