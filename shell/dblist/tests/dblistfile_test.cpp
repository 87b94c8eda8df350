/*
 * Tests DbListFile and BackupListFile in a temporary data folder. A default list is saved and
 * reread with four fields and one row marking "baza.mdb" active. Foreign bytes, or a recordset
 * with other fields, are refused by open, and saveNew leaves such a file as it is. remove succeeds
 * with or without the file, and text and number turn values into trimmed text or integers.
 */
#include "shell/dblist/backuplistfile.h"
#include "shell/dblist/dblistfile.h"

#include "testsupport/tempdatafolder.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE here returns only from this helper on failure, so the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(DbListFile, DefaultListRoundTrip)
{
    testsupport::TempDataFolder folder;
    // The folder starts empty, so there is no list to open yet.
    EXPECT_FALSE(DbListFile::open());
    ASSERT_TRUE(DbListFile::saveNew(DbListFile::createDefault()));

    auto rs = DbListFile::open();
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->recordCount(), 1);
    const auto &f = rs->fields();
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].name, QStringLiteral("Kod"));
    EXPECT_EQ(f[1].name, QStringLiteral("NazwaOddz"));
    EXPECT_EQ(f[1].size, 150);
    EXPECT_EQ(f[2].name, QStringLiteral("NazwaDB"));
    EXPECT_EQ(f[2].size, 15);
    EXPECT_EQ(f[3].name, QStringLiteral("Aktywna"));
    EXPECT_EQ(DbListFile::text(rs->value(QStringLiteral("NazwaDB"))), QStringLiteral("baza.mdb"));
    EXPECT_EQ(DbListFile::number(rs->value(QStringLiteral("Aktywna"))), 1);
    // The default row has no branch: Kod is null and NazwaOddz reads as empty text.
    EXPECT_TRUE(rs->value(QStringLiteral("Kod")).isNull());
    EXPECT_EQ(DbListFile::text(rs->value(QStringLiteral("NazwaOddz"))), QString());
}

TEST(DbListFile, DamagedOrForeignFilesAreNotLists)
{
    testsupport::TempDataFolder folder;
    writeBytes(DbListFile::path(), "not a list");
    QString error;
    EXPECT_FALSE(DbListFile::open(&error));
    EXPECT_FALSE(error.isEmpty());
    // An unreadable list is never replaced by a new default one.
    EXPECT_FALSE(DbListFile::saveNew(DbListFile::createDefault()));
    QFile f(DbListFile::path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a list"));

    // A valid recordset file without the list's fields.
    Recordset other({{QStringLiteral("Login"), FieldType::Text, 20, true}});
    ASSERT_TRUE(other.save(DbListFile::path()));
    EXPECT_FALSE(DbListFile::open());
    ASSERT_TRUE(other.save(BackupListFile::path()));
    EXPECT_FALSE(BackupListFile::open());
}

TEST(DbListFile, RemoveToleratesAMissingFile)
{
    testsupport::TempDataFolder folder;
    // A missing file counts as removed.
    EXPECT_TRUE(DbListFile::remove());
    ASSERT_TRUE(DbListFile::save(DbListFile::createDefault()));
    EXPECT_TRUE(DbListFile::remove());
    EXPECT_FALSE(DbListFile::exists());
}

TEST(DbListFile, TextReadsAsTheProgramReadsFields)
{
    EXPECT_EQ(DbListFile::text(Value::null()), QString());
    EXPECT_EQ(DbListFile::text(Value()), QString());
    // Example: "  05 - Łódzki " with a trailing NUL becomes "05 - Łódzki", losing the outer spaces
    // and the NUL; a number such as 7 reads as "7".
    EXPECT_EQ(DbListFile::text(Value(QStringLiteral("  05 - Łódzki ") + QChar(0))), QStringLiteral("05 - Łódzki"));
    EXPECT_EQ(DbListFile::text(Value(7)), QStringLiteral("7"));
    EXPECT_EQ(DbListFile::number(Value::null()), 0);
    EXPECT_EQ(DbListFile::number(Value(12)), 12);
}

}  // namespace
