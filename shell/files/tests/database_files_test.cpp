#include "shell/files/database.h"

#include "shell/dblist/backuplistfile.h"
#include "shell/files/dbfilework.h"
#include "shell/files/tests/databasefixture.h"
#include <QDir>
#include <functional>

namespace {

using namespace databasetest;

class DataBaseFiles : public DatabaseFixture {
protected:
    void TearDown() override
    {
        if (m_rename)
            DbFileWork::setRenameFunction(m_rename);
        DatabaseFixture::TearDown();
    }
    void failRenames()
    {
        auto previous = DbFileWork::setRenameFunction([](const QString &, const QString &, QString &error) {
            error = QStringLiteral("symulowany błąd");
            return false;
        });
        if (!m_rename)
            m_rename = previous;
    }
    QString version(const QString &name) const
    {
        return open(name)->scalar(QStringLiteral("SELECT WersjaBazy FROM T_WERSJA")).text();
    }
    static std::vector<std::pair<QString, QDateTime>> backupRows(const QString &dbName)
    {
        Recordset rs;
        EXPECT_TRUE(dataBase::LoadBackupDBList(rs, dbName));
        std::vector<std::pair<QString, QDateTime>> rows;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            rows.emplace_back(rs.value(QStringLiteral("NazwaDBBackup")).text(), rs.value(QStringLiteral("Czas")).dateTime());
        return rows;
    }

private:
    DbFileWork::RenameFunction m_rename;
};

TEST_F(DataBaseFiles, CompactingTheOpenDatabaseKeepsEveryRowAndReopensIt)
{
    makeDb(QStringLiteral("baza.mdb"), 3000);
    open(QStringLiteral("baza.mdb"))->execute(QStringLiteral("DELETE FROM T_PROBA WHERE Id >= 100"));
    openAsCurrent(QStringLiteral("baza.mdb"));
    const std::weak_ptr<db::Connection> before = Global::gDBConnection;
    const qint64 sizeBefore = QFileInfo(folder.file(QStringLiteral("baza.mdb"))).size();
    // A working file left by an earlier failure is not in the way.
    QFile leftover(folder.file(QStringLiteral("tmpdb.mdb")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left over");
    leftover.close();

    ASSERT_TRUE(dataBase::CompactDB(QStringLiteral("baza.mdb"))) << qPrintable(errorLog());

    EXPECT_TRUE(before.expired());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 100);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT max(Opis) FROM T_PROBA")).text(),
              QStringLiteral("wiersz 99"));
    EXPECT_LT(QFileInfo(folder.file(QStringLiteral("baza.mdb"))).size(), sizeBefore);
    EXPECT_FALSE(exists(QStringLiteral("tmpdb.mdb")));
}

TEST_F(DataBaseFiles, CompactingAnotherDatabaseLeavesTheConnectionAlone)
{
    makeDb(QStringLiteral("baza.mdb"));
    makeDb(QStringLiteral("baza2.mdb"), 250);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const auto connection = Global::gDBConnection;

    ASSERT_TRUE(dataBase::CompactDB(QStringLiteral("baza2.mdb"))) << qPrintable(errorLog());
    EXPECT_EQ(Global::gDBConnection, connection);
    EXPECT_EQ(rowCount(QStringLiteral("baza2.mdb")), 250);
}

TEST_F(DataBaseFiles, CompactionRefusesWhatIsNoDatabaseOfTheFolder)
{
    for (const char *name : {"baza7.mdb", "../baza.mdb", "bazy.lst"})
        EXPECT_FALSE(dataBase::CompactDB(QString::fromLatin1(name))) << name;
}

// Compaction and restore put the new file in place with one rename; when it fails the
// database stays as it was and the program's connection is open again.
TEST_F(DataBaseFiles, AFailedRenameLeavesTheDatabaseIntact)
{
    makeDb(QStringLiteral("baza.mdb"), 40);
    const QString backup = folder.file(QStringLiteral("kopia.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza.mdb")), backup));
    addRows(*open(QStringLiteral("baza.mdb")), 40, 10);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const QByteArray original = bytes(folder.file(QStringLiteral("baza.mdb")));
    failRenames();

    const std::vector<std::pair<const char *, std::function<bool()>>> operations{
        {"CompactDB", [] { return dataBase::CompactDB(QStringLiteral("baza.mdb")); }},
        {"RestoreBackupDB", [&backup] { return dataBase::RestoreBackupDB(backup, QStringLiteral("baza.mdb")); }},
    };
    for (const auto &[label, run] : operations) {
        EXPECT_FALSE(run()) << label;
        EXPECT_EQ(bytes(folder.file(QStringLiteral("baza.mdb"))), original) << label;
        ASSERT_TRUE(Global::gDBConnection) << label;
        EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 50) << label;
        EXPECT_FALSE(exists(QStringLiteral("tmpdb.mdb"))) << label;
        EXPECT_FALSE(exists(QStringLiteral("tmprestore.mdb"))) << label;
        EXPECT_TRUE(errorLog().contains(QStringLiteral("symulowany błąd"))) << label;
    }
}

TEST_F(DataBaseFiles, BackupThenRestoreOfTheOpenDatabase)
{
    makeDb(QStringLiteral("baza.mdb"), 20, QStringLiteral("1.0.0"));
    openAsCurrent(QStringLiteral("baza.mdb"));
    ASSERT_FALSE(QDir(dataBase::BackupFolder()).exists());

    const QDateTime czas(QDate(2024, 3, 5), QTime(14, 7, 9, 450));
    const QString target = dataBase::BackupFolder() + QLatin1Char('/')
        + dataBase::BackupFileName(QStringLiteral("baza.mdb"), czas);
    QString backupName, error;
    ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, czas, backupName, &error)) << qPrintable(error);
    EXPECT_EQ(backupName, folder.file(QStringLiteral("Backup/baza_20240305140709.bak")));
    EXPECT_EQ(bytes(backupName), bytes(folder.file(QStringLiteral("baza.mdb"))));
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(backupRows(QStringLiteral("baza.mdb")),
              (std::vector<std::pair<QString, QDateTime>>{{backupName, QDateTime(czas.date(), QTime(14, 7, 9))}}));

    addRows(*Global::gDBConnection, 20, 5);
    ASSERT_TRUE(dataBase::RestoreBackupDB(backupName, QStringLiteral("baza.mdb"))) << qPrintable(errorLog());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 20);
    // The restored copy came from an older schema and was migrated again.
    EXPECT_EQ(version(QStringLiteral("baza.mdb")), QStringLiteral("5.0.28"));
    EXPECT_EQ(backupRows(QString()).size(), 1u);  // a restore never touches the list
}

TEST_F(DataBaseFiles, RestoringAnotherDatabaseLeavesTheConnectionAndSchemaAlone)
{
    makeDb(QStringLiteral("baza.mdb"));
    makeDb(QStringLiteral("baza2.mdb"), 8, QStringLiteral("1.0.0"));
    const QString backup = folder.file(QStringLiteral("baza2.bak"));
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("baza2.mdb")), backup));
    addRows(*open(QStringLiteral("baza2.mdb")), 8, 4);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const auto connection = Global::gDBConnection;

    ASSERT_TRUE(dataBase::RestoreBackupDB(backup, QStringLiteral("baza2.mdb"))) << qPrintable(errorLog());
    EXPECT_EQ(Global::gDBConnection, connection);
    EXPECT_EQ(rowCount(QStringLiteral("baza2.mdb")), 8);
    EXPECT_EQ(version(QStringLiteral("baza2.mdb")), QStringLiteral("1.0.0"));
}

TEST_F(DataBaseFiles, RestoreRefusesASourceThatIsNoDatabaseOfThisProgram)
{
    makeDb(QStringLiteral("baza.mdb"), 6);
    openAsCurrent(QStringLiteral("baza.mdb"));
    const auto connection = Global::gDBConnection;
    const QByteArray original = bytes(folder.file(QStringLiteral("baza.mdb")));

    const QString text = folder.file(QStringLiteral("notatki.bak"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString foreign = folder.file(QStringLiteral("obca.bak"));  // a database, but no T_WERSJA
    ASSERT_TRUE(Templates::copyTo(Templates::BranchTemplate, foreign));

    for (const QString &source : {text, foreign, folder.file(QStringLiteral("brak.bak"))}) {
        EXPECT_FALSE(dataBase::RestoreBackupDB(source, QStringLiteral("baza.mdb"))) << qPrintable(source);
        EXPECT_EQ(bytes(folder.file(QStringLiteral("baza.mdb"))), original);
        EXPECT_EQ(Global::gDBConnection, connection);
        EXPECT_FALSE(exists(QStringLiteral("tmprestore.mdb")));
    }
    EXPECT_EQ(rowCount(QStringLiteral("baza.mdb")), 6);
}

TEST_F(DataBaseFiles, AFailedBackupIsReportedAndTheDatabaseStaysOpen)
{
    makeDb(QStringLiteral("baza.mdb"));
    openAsCurrent(QStringLiteral("baza.mdb"));
    const QString target = folder.file(QStringLiteral("katalog.bak"));
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/w_srodku")));

    QString backupName, error;
    EXPECT_FALSE(dataBase::BackupDB(QStringLiteral("baza.mdb"), target, QDateTime::currentDateTime(), backupName, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_NO_THROW(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")));
    EXPECT_TRUE(backupRows(QString()).empty());
}

TEST_F(DataBaseFiles, TimeOfTheLastBackup)
{
    makeMigratedDb(QStringLiteral("baza.mdb"));
    makeDb(QStringLiteral("baza2.mdb"));
    openAsCurrent(QStringLiteral("baza.mdb"));

    // No backup at all: the settings' date (a database without settings holds 1899-12-30).
    QDateTime t;
    dataBase::GetTime4LastBackup(t, QString());
    EXPECT_EQ(t.date(), QDate(1899, 12, 30));

    QString name;
    const QDateTime older(QDate(2024, 1, 2), QTime(8, 0, 0));
    const QDateTime newer(QDate(2024, 2, 3), QTime(9, 30, 15));
    for (const QDateTime &czas : {newer, older}) {
        const QString target = folder.file(dataBase::BackupFileName(QStringLiteral("baza2.mdb"), czas));
        ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza2.mdb"), target, czas, name));
    }
    dataBase::GetTime4LastBackup(t, QStringLiteral("baza2.mdb"));
    EXPECT_EQ(t, newer);
    // Rows only of another database: never backed up.
    dataBase::GetTime4LastBackup(t, QString());
    EXPECT_EQ(t, QDateTime(QDate(1900, 1, 1), QTime(0, 0)));

    const auto rows = backupRows(QStringLiteral("baza2.mdb"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].second, newer);
    EXPECT_EQ(rows[1].second, older);
    EXPECT_TRUE(backupRows(QStringLiteral("baza.mdb")).empty());
}

TEST_F(DataBaseFiles, ANarrowBackupListIsWidenedAndKept)
{
    makeDb(QStringLiteral("baza.mdb"));
    Recordset old({{QStringLiteral("NazwaDB"), FieldType::Text, 50, true},
                   {QStringLiteral("NazwaDBBackup"), FieldType::Text, 255, true},
                   {QStringLiteral("Czas"), FieldType::Date, 0, true},
                   {QStringLiteral("Uwagi"), FieldType::Text, 20, true}});
    old.addNew();
    old.setValue(QStringLiteral("NazwaDB"), Value(QStringLiteral("baza.mdb")));
    old.setValue(QStringLiteral("NazwaDBBackup"), Value(QStringLiteral("baza_20200101000000.bak")));
    old.setValue(QStringLiteral("Czas"), Value(QDateTime(QDate(2020, 1, 1), QTime(0, 0))));
    old.update();
    ASSERT_TRUE(BackupListFile::save(old));

    Recordset rs;
    ASSERT_TRUE(dataBase::LoadBackupDBList(rs, QString()));
    EXPECT_EQ(rs.fields()[rs.fieldIndex(QStringLiteral("NazwaDBBackup"))].size, BackupListFile::PathSize);
    EXPECT_LT(rs.fieldIndex(QStringLiteral("Uwagi")), 0);
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(BackupListFile::open()->fields()[1].size, 255);  // reading alone writes nothing

    QString name;
    const QDateTime czas(QDate(2024, 6, 1), QTime(12, 0, 0));
    ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), folder.file(QStringLiteral("b.bak")), czas, name));
    const auto stored = BackupListFile::open();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fields()[stored->fieldIndex(QStringLiteral("NazwaDBBackup"))].size, BackupListFile::PathSize);
    EXPECT_EQ(stored->recordCount(), 2);
}

TEST(DataBaseNames, BackupFileNameAndPlace)
{
    testsupport::TempDataFolder folder;
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(dataBase::BackupFileName(QStringLiteral("baza2.mdb"), t), QStringLiteral("baza2_20240305140709.bak"));
    EXPECT_EQ(dataBase::BackupFileName(QStringLiteral("a.b.mdb"), t), QStringLiteral("a.b_20240305140709.bak"));
    EXPECT_EQ(dataBase::BackupFileName(QStringLiteral("baza"), t), QString());

    EXPECT_EQ(dataBase::BackupPath(QStringLiteral("/srv/kopie/x.bak")), QStringLiteral("/srv/kopie/x.bak"));
    EXPECT_EQ(dataBase::BackupPath(QStringLiteral("x.bak")), folder.file(QStringLiteral("Backup/x.bak")));
    EXPECT_EQ(dataBase::BackupPath(QStringLiteral("../x.bak")), QString());
    EXPECT_EQ(dataBase::BackupPath(QStringLiteral("Backup/x.bak")), QString());
}

}  // namespace
