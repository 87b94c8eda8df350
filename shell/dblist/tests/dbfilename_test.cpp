/*
 * Checks the rules DbFileName applies to database names, and where those names lead in the data
 * folder. isDatabaseName runs over a table of names. numbered must give names that fit 15
 * characters and still pass the check. resolve gives a path only for a name, or a symbolic link,
 * that stays inside the folder.
 */
#include "shell/dblist/dbfilename.h"

#include "testsupport/tempdatafolder.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(DbFileName, AcceptsOnlyTheNamesTheProgramGives)
{
    struct Case {
        const char *name;
        bool valid;
    };
    // Accepted: "baza.mdb" and "baza2" through "baza9999999". Refused: a 0, a leading zero, an
    // eighth digit, another case, a trailing space, folder parts, another extension, an empty
    // name, "..".
    const Case cases[] = {
        {"baza.mdb", true},       {"baza2.mdb", true},      {"baza17.mdb", true},
        {"baza9999999.mdb", true}, {"baza10000000.mdb", false}, {"baza0.mdb", false},
        {"baza02.mdb", false},     {"Baza.mdb", false},     {"baza.mdb ", false},
        {"../baza.mdb", false},    {"../x", false},          {"sub/baza2.mdb", false},
        {"/tmp/baza.mdb", false},  {"baza2.bak", false},     {"", false},
        {"bazy.lst", false},       {"baza-2.mdb", false},    {"..", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DbFileName::isDatabaseName(QString::fromUtf8(c.name)), c.valid) << c.name;
}

TEST(DbFileName, NumberedNamesFitTheListField)
{
    EXPECT_EQ(DbFileName::numbered(2), QStringLiteral("baza2.mdb"));
    // 15 is the size of the NazwaDB field that dblistfile_test checks, so the highest numbered
    // name must fit it.
    EXPECT_LE(DbFileName::numbered(DbFileName::MaxNumber).size(), 15);
    EXPECT_TRUE(DbFileName::isDatabaseName(DbFileName::numbered(DbFileName::MaxNumber)));
}

TEST(DbFileName, ResolvesInsideTheDataFolderOnly)
{
    testsupport::TempDataFolder folder;
    // A folder apart from the data folder; secret.mdb in it is the link target that must be
    // refused.
    QTemporaryDir outside;
    QFile outsideFile(QDir(outside.path()).filePath(QStringLiteral("secret.mdb")));
    ASSERT_TRUE(outsideFile.open(QIODevice::WriteOnly));
    outsideFile.close();

    // A missing file and an ordinary file resolve to their place in the folder.
    EXPECT_EQ(DbFileName::resolve(QStringLiteral("baza3.mdb")), folder.file(QStringLiteral("baza3.mdb")));
    QFile plain(folder.file(QStringLiteral("baza.mdb")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(DbFileName::resolve(QStringLiteral("baza.mdb")), folder.file(QStringLiteral("baza.mdb")));

    // A link that leads out of the folder, or nowhere, is refused; one that stays inside
    // is used.
    ASSERT_TRUE(QFile::link(outsideFile.fileName(), folder.file(QStringLiteral("baza2.mdb"))));
    // baza2.mdb links out of the folder and baza4.mdb links to a missing file, so both are
    // refused; baza5.mdb links to baza.mdb inside the folder and resolves.
    EXPECT_FALSE(DbFileName::resolve(QStringLiteral("baza2.mdb")));
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("gone.mdb")), folder.file(QStringLiteral("baza4.mdb"))));
    EXPECT_FALSE(DbFileName::resolve(QStringLiteral("baza4.mdb")));
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("baza.mdb")), folder.file(QStringLiteral("baza5.mdb"))));
    EXPECT_TRUE(DbFileName::resolve(QStringLiteral("baza5.mdb")));

    EXPECT_FALSE(DbFileName::resolve(QStringLiteral("../x")));
    // resolveIn with an explicit folder refuses a step out of it as well.
    EXPECT_FALSE(DbFileName::resolveIn(folder.path(), QStringLiteral("../secret.mdb")));
}

}  // namespace
