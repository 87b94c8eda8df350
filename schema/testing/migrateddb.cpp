/*
 * Makes the migrated branch database once per test program and hands out copies of it. The branch
 * template is copied to a scratch data folder, migrated by DBUpdate through Global::gDBConnection,
 * and kept as a master in a temporary directory. Each MigratedDb copies the master into its own
 * folder, opens it as the global connection and installs the acting user; its destructor clears
 * those globals.
 */
#include "schema/testing/migrateddb.h"
#include "platform/core/appconfig.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include "users/actinguser.h"
#include "users/logeduserprops.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace schematesting {

namespace {

// Made in a data folder of its own, so the migration's log stays out of the tests'
// folders; the caller's connection is put back afterwards.
QString migrate()
{
    // Static so the master outlives this call and every later copy can be taken from it.
    static QTemporaryDir dir;
    const QString master = dir.filePath(QStringLiteral("migrated.mdb"));
    testsupport::TempDataFolder scratch;
    const QString target = scratch.file(QStringLiteral("baza.mdb"));
    QString msg;
    if (!Templates::copyTo(Templates::BranchTemplate, target, &msg)) {
        ADD_FAILURE() << "no branch template: " << msg.toStdString();
        return {};
    }
    // UpdateLocalDB works on the global connection, so it is swapped in here, and the caller's
    // connection is restored before the result is even checked.
    const auto previous = Global::gDBConnection;
    Global::gDBConnection = db::Connection::open(target, AppConfig::databasePassword());
    DBUpdate update;
    const bool migrated = update.UpdateLocalDB(msg);
    Global::gDBConnection = previous;
    if (!migrated) {
        ADD_FAILURE() << "migration failed: " << msg.toStdString();
        return {};
    }
    // A failed step fails the test even though the migration as a whole reported success.
    for (const auto &f : update.failures()) {
        ADD_FAILURE() << "migration step failed: " << f.sql.toStdString() << " -> " << f.logText.toStdString();
        return {};
    }
    if (!QFile::copy(target, master)) {
        ADD_FAILURE() << "cannot keep the migrated database";
        return {};
    }
    return master;
}

}  // namespace

QString migratedBranch()
{
    // Set on the first call only; an empty path from a failed migration is handed to every later
    // caller without another try.
    static const QString path = migrate();
    return path;
}

bool copyMigratedBranch(const QString &target)
{
    const QString master = migratedBranch();
    if (master.isEmpty())
        return false;
    if (!QFile::copy(master, target)) {
        ADD_FAILURE() << "cannot copy the migrated database to " << target.toStdString();
        return false;
    }
    return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

MigratedDb::MigratedDb()
{
    if (!copyMigratedBranch(file(QStringLiteral("baza.mdb"))))
        throw std::runtime_error("no migrated branch database");
    Global::gNazwaDB = QStringLiteral("baza.mdb");
    Global::gDBConnection = open();
    // As the program does at start-up: the audit columns name the logged-in user.
    ActingUser::install();
}

MigratedDb::~MigratedDb()
{
    // Released in the body, so the database is closed before the member m_folder is destroyed.
    Global::gDBConnection.reset();
    Global::gNazwaDB.clear();
    // Reset only when logIn set it, so a user set elsewhere stays in place.
    if (m_loggedIn)
        Global::gLogedUser.reset();
}

db::Connection &MigratedDb::conn()
{
    return *Global::gDBConnection;
}

std::shared_ptr<db::Connection> MigratedDb::open(const QString &name) const
{
    return db::Connection::open(file(name), AppConfig::databasePassword());
}

void MigratedDb::addUsersDb()
{
    QString error;
    if (!Templates::copyTo(Templates::UsersTemplate, file(QStringLiteral("user.dat")), &error))
        throw std::runtime_error("no users template: " + error.toStdString());
}

void MigratedDb::logIn(const QString &systemUserName)
{
    Global::gLogedUser = std::make_shared<LogedUserProps>(systemUserName);
    m_loggedIn = true;
}

}  // namespace schematesting
