// The template databases the build makes, and their copies.
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "schema/templates.h"
#include "testsupport/filesizelimit.h"
#include "testsupport/tempdatafolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Sorts the table names and leaves out sqlite_sequence, which SQLite makes on its own for
// AUTOINCREMENT tables, so the expected lists name only the template's own tables.
QStringList tablesOf(db::Connection &c)
{
    QStringList t;
    const Recordset rs = c.query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name"));
    for (int i = 0; i < rs.recordCount(); ++i)
        t << rs.valueAt(i, 0).text();
    return t;
}

TEST(Templates, AreFoundInTheBuildAndKeyedWithTheDefaultPassword)
{
    for (const QString &name : {Templates::BranchTemplate, Templates::UsersTemplate}) {
        const QString path = Templates::path(name);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        // The template must lie directly in the build's template directory. Both sides are made
        // absolute before they are compared.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(QStringLiteral(DZ_TEMPLATE_DIR)).absoluteFilePath());
        EXPECT_NO_THROW(db::Connection::open(path, QStringLiteral("VZ58KEMB")));
        // The template opens only with the fixed key; any other password throws.
        EXPECT_THROW(db::Connection::open(path, QStringLiteral("inne")), db::Error);
    }
    EXPECT_TRUE(Templates::path(QStringLiteral("brak.bin")).isEmpty());
}

// A copy to look into: the build's own file stays untouched.
std::shared_ptr<db::Connection> openCopy(const testsupport::TempDataFolder &folder, const QString &name)
{
    const QString copy = folder.file(name);
    // Each test uses a new folder, so the copy never meets an existing file.
    EXPECT_TRUE(QFile::copy(Templates::path(name), copy));
    // Opened with the build's key, because this plain file copy keeps the key the template was
    // made with.
    return db::Connection::open(copy, Templates::buildKey());
}

TEST(Templates, BranchTemplateHoldsTheSevenEmptyBaseTables)
{
    testsupport::TempDataFolder folder;
    const auto c = openCopy(folder, Templates::BranchTemplate);
    const QStringList tables = {"T_PACJENCI", "T_PRZEDMIOTY", "T_RAPORTY", "T_RAPORTY_POZYCJE",
                                "T_USTAWIENIA", "T_WNIOSKI", "T_WNIOSKI_POZYCJE"};
    // The list must match exactly and in sorted order, so any extra or missing table fails.
    EXPECT_EQ(tablesOf(*c), tables);
    for (const QString &t : tables)
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toInt64(), 0) << t.toStdString();
    // A new patient is active without the insert naming the column.
    c->execute(QStringLiteral("INSERT INTO T_PACJENCI (Pesel) VALUES ('00000000000')"));
    // The "1" comes from the column's default.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Aktywny FROM T_PACJENCI")).text(), QStringLiteral("1"));
}

TEST(Templates, UsersTemplateHoldsTheAdministrator)
{
    testsupport::TempDataFolder folder;
    const auto c = openCopy(folder, Templates::UsersTemplate);
    EXPECT_EQ(tablesOf(*c), QStringList({"T_User", "T_Ustawienia"}));
    // Columns are read by position: 0 Login, 2 ZmianaHasla, 3 ZmianaHaslaIleDni. Haslo at position
    // 1 is fetched but not checked.
    const Recordset admin = c->query(QStringLiteral("SELECT Login, Haslo, ZmianaHasla, ZmianaHaslaIleDni FROM T_User"));
    ASSERT_EQ(admin.recordCount(), 1);
    EXPECT_EQ(admin.value(0).text(), QStringLiteral("Admin"));
    EXPECT_EQ(admin.value(2), Value(QDate(2099, 12, 31)));
    EXPECT_EQ(admin.value(3).toInt64(), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Id FROM T_Ustawienia")).toInt64(), 1);
    // Logins are one without regard to letter case.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO T_User (Login) VALUES ('ADMIN')")), db::Error);
}

// copyTo refuses an existing target and leaves its bytes alone. An unknown template name creates
// nothing. Otherwise the copy is re-keyed with the configured password, which here holds an
// apostrophe and a non-ASCII letter, so the build key no longer opens it.
TEST(Templates, CopyNeverReplacesAFileAndTakesTheInstallationsKey)
{
    testsupport::TempDataFolder folder;
    const QString target = folder.file(QStringLiteral("baza.mdb"));
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("moje dane");
    existing.close();
    QString error;
    EXPECT_FALSE(Templates::copyTo(Templates::BranchTemplate, target, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("moje dane"));

    EXPECT_FALSE(Templates::copyTo(QStringLiteral("brak.bin"), folder.file(QStringLiteral("x.mdb")), &error));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("x.mdb"))));

    AppConfig::setDatabasePassword(QStringLiteral("Inne'hasło"));
    const QString copy = folder.file(QStringLiteral("baza2.mdb"));
    ASSERT_TRUE(Templates::copyTo(Templates::BranchTemplate, copy, &error)) << error.toStdString();
    EXPECT_THROW(db::Connection::open(copy, Templates::buildKey()), db::Error);
    const auto c = db::Connection::open(copy, QStringLiteral("Inne'hasło"));
    EXPECT_TRUE(c->tableExists(QStringLiteral("T_WNIOSKI")));
    // No file named as the copy plus ".part" may remain beside the result.
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".part")));
}

// A copy that does not fit on the disk says why, in Polish, and leaves nothing behind.
TEST(Templates, AFailedCopyNamesItsReason)
{
    testsupport::TempDataFolder folder;
    const QString target = folder.file(QStringLiteral("baza.mdb"));
    QString error;
    {
        // The limit holds only inside this block, so the checks after it run without it.
        const testsupport::FileSizeLimit full(4096);
        EXPECT_FALSE(Templates::copyTo(Templates::BranchTemplate, target, &error));
    }
    EXPECT_EQ(error.toStdString(),
              QStringLiteral("Nie można skopiować szablonu %1 do %2.\n[plik przekracza dopuszczalny "
                             "rozmiar]")
                  .arg(Templates::BranchTemplate, target)
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(target));
    // Hidden files are listed too, so any left-over working file would fail this check.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
