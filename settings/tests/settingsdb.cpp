/*
 * Gives each settings test its own branch database, copied from one migrated master, with a users
 * database beside it and the process-wide globals set to a fresh run. The master is built once per
 * process. The branch template is copied and migrated through DBUpdate on a shared connection set
 * only for that step. The result is then copied into a temporary folder that lives until the
 * process ends. The destructor resets the connection and the globals again.
 */
#include "settings/tests/settingsdb.h"
#include "platform/core/appconfig.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <gtest/gtest.h>

namespace settingstest {

namespace {

// The migrated database, made on first use in a folder of its own.
QString migratedMaster()
{
    // Both are static, so the master is built only once. An empty path means it is not built yet
    // or the last attempt failed, and then the next call tries again.
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    testsupport::TempDataFolder folder;
    const QString target = folder.file(QStringLiteral("baza.mdb"));
    QString error;
    if (!Templates::copyTo(Templates::BranchTemplate, target, &error)) {
        ADD_FAILURE() << "no branch template: " << error.toStdString();
        return QString();
    }
    // The shared connection exists only for the migration and is reset before the file is copied
    // into the master folder.
    Global::gDBConnection = db::Connection::open(target, AppConfig::databasePassword());
    QString msg;
    const bool migrated = DBUpdate().UpdateLocalDB(msg);
    Global::gDBConnection.reset();
    if (!migrated) {
        ADD_FAILURE() << "migration failed: " << msg.toStdString();
        return QString();
    }
    const QString master = dir.filePath(QStringLiteral("migrated.mdb"));
    if (!QFile::copy(target, master)) {
        ADD_FAILURE() << "cannot keep the migrated database";
        return QString();
    }
    path = master;
    return path;
}

}  // namespace

BranchDb::BranchDb()
{
    const QString master = migratedMaster();
    // An empty path means building the master failed; throwing here makes the fixture fail to
    // construct.
    if (master.isEmpty())
        throw std::runtime_error("no migrated branch database");
    if (!QFile::copy(master, m_folder.file(QStringLiteral("baza.mdb"))))
        throw std::runtime_error("cannot copy the migrated branch database");
    QString error;
    if (!Templates::copyTo(Templates::UsersTemplate, m_folder.file(QStringLiteral("user.dat")), &error))
        throw std::runtime_error("no users template: " + error.toStdString());
    // The globals take a fresh run's values before the connection opens, and the destructor puts
    // them back.
    Global::gNazwaDB = QStringLiteral("baza.mdb");
    Global::gUIVersion = 0;
    Global::gDataOdKomunikatQRTEK = QDate();
    Global::gDBConnection = open();
}

BranchDb::~BranchDb()
{
    Global::gDBConnection.reset();
    Global::gNazwaDB.clear();
    Global::gUIVersion = 0;
    Global::gDataOdKomunikatQRTEK = QDate();
}

// Dereferences Global::gDBConnection, so it holds only while that connection is set; a test that
// resets it must not call conn afterwards.
db::Connection &BranchDb::conn()
{
    return *Global::gDBConnection;
}

// A separate new connection to a file in this fixture's folder, such as "user.dat".
std::shared_ptr<db::Connection> BranchDb::open(const QString &name) const
{
    return db::Connection::open(m_folder.file(name), AppConfig::databasePassword());
}

}  // namespace settingstest
