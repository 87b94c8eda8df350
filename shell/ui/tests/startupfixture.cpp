/*
 * Helpers behind a gtest fixture that fills a temporary data folder for start-up tests with
 * migrated branch databases, a settings row, the database list and the backup list. SetUp clears
 * the process-wide Global state and hands SDIMain a day source fixed at Today(). TearDown calls
 * Global::Shutdown, clears the start-up forms and the day source, then clears the globals again.
 * writeSettings lends its connection to Global::gDBConnection for the ustawienia Load/Save calls
 * and then puts the earlier connection back.
 */
#include "shell/ui/tests/startupfixture.h"
#include "platform/core/appconfig.h"
#include "platform/core/datafolder.h"
#include "schema/testing/migrateddb.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "shell/dblist/backuplistfile.h"
#include "shell/dblist/dblistfile.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "shell/ui/sdimain.h"
#include "shell/ui/startup.h"
#include "users/logeduserprops.h"
#include <QFileInfo>

namespace startuptest {

void resetGlobals()
{
    Global::gMainForm = nullptr;
    Global::gDBConnection.reset();
    Global::gNazwaDB.clear();
    Global::gNazwaOddzJUV.clear();
    Global::gLogedUser.reset();
    Global::gNowyWniosekOdDaty = QDate();
    Global::gObowiazujeKomunikat21 = QDate();
    Global::gObowiazujeKomunikat21Zatw = QDate();
    Global::gDataOdKomunikatQRTEK = QDate();
    Global::gIdInstalacji.clear();
    Global::gSerwKasSpr = false;
    Global::gUIVersion = 0;
    Global::gOkresBiezacy.reset();
}

void StartupFixture::SetUp()
{
    resetGlobals();
    // Until TearDown passes nullptr, SDIMain reads the day from this lambda, so every test sees
    // the same fixed date.
    SDIMain::setToday([] { return Today(); });
}

void StartupFixture::TearDown()
{
    // Shutdown runs while the globals still hold what the test set up, and resetGlobals then
    // clears the rest.
    Global::Shutdown();
    Global::setStartupForms({});
    SDIMain::setToday(nullptr);
    resetGlobals();
}

void StartupFixture::putMigratedDb(const QString &name)
{
    ASSERT_TRUE(schematesting::copyMigratedBranch(folder.file(name)));
}

void StartupFixture::writeSettings(const QString &dbName, const std::function<void(ustawieniaProps &)> &edit)
{
    auto conn = open(dbName);
    // Branch F1 is inserted so that the KodOddzialu set below names an existing row.
    conn->execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, Aktywny) VALUES ('F1', 'Filia', 1)"));
    // ustawienia::Load and Save take no connection and use Global::gDBConnection, so the test
    // database is swapped in here and swapped back at the end.
    const auto previous = Global::gDBConnection;
    Global::gDBConnection = conn;
    std::shared_ptr<ustawieniaProps> props;
    QString msg;
    ASSERT_TRUE(ustawienia::Load(props, msg)) << msg.toStdString();
    props->setKodDuzedavivaa(QStringLiteral("DZ-0701"));
    props->setNumerUmowy(QStringLiteral("07/2024/Z"));
    props->setKodOddzialu(QStringLiteral("F1"));
    EXPECT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
    // The first row takes first-run defaults for most switches; they change as the
    // settings dialog changes them, by an update.
    if (edit) {
        props.reset();
        ASSERT_TRUE(ustawienia::Load(props, msg)) << msg.toStdString();
        edit(*props);
        // A freshly loaded row starts clean, so it is marked dirty so that Save writes the edited
        // values.
        props->setIsDirty(true);
        EXPECT_TRUE(ustawienia::Save(props, msg)) << msg.toStdString();
    }
    Global::gDBConnection = previous;
}

void StartupFixture::writeList(const std::vector<ListRow> &rows)
{
    // Each ListRow becomes one record, and the whole set is written in a single save.
    Recordset rs(DbListFile::fields());
    for (const ListRow &r : rows) {
        rs.addNew();
        rs.setValue(QStringLiteral("Kod"), Value(r.kod));
        rs.setValue(QStringLiteral("NazwaOddz"), Value(r.nazwaOddz));
        rs.setValue(QStringLiteral("NazwaDB"), Value(r.nazwaDB));
        rs.setValue(QStringLiteral("Aktywna"), Value(r.aktywna));
        rs.update();
    }
    ASSERT_TRUE(DbListFile::save(rs));
}

void StartupFixture::recordBackup(const QString &dbName, const QDateTime &at)
{
    // New rows are added to an existing backup list; when open gives nothing, a new list with the
    // file's fields is started. Each recorded row names the same kopia.bak file.
    Recordset rs = BackupListFile::open().value_or(Recordset(BackupListFile::fields()));
    rs.addNew();
    rs.setValue(QStringLiteral("NazwaDB"), Value(dbName));
    rs.setValue(QStringLiteral("NazwaDBBackup"), Value(folder.file(QStringLiteral("kopia.bak"))));
    rs.setValue(QStringLiteral("Czas"), Value(at));
    rs.update();
    ASSERT_TRUE(BackupListFile::save(rs));
}

std::shared_ptr<db::Connection> StartupFixture::open(const QString &name) const
{
    // Opens with the application's database password, as the program does.
    return db::Connection::open(folder.file(name), AppConfig::databasePassword());
}

bool StartupFixture::exists(const QString &name) const
{
    return QFileInfo::exists(folder.file(name));
}

}  // namespace startuptest
