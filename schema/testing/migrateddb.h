#pragma once
// A fresh data folder holding "baza.mdb", a branch database at the current schema, opened
// as Global::gDBConnection under the name Global::gNazwaDB, with the audit columns naming
// Global::gLogedUser as in the program. The template is migrated once per test program;
// every MigratedDb gets a copy of it. The destructor puts back the process-wide state it
// set.
#include "platform/db/connection.h"
#include "testsupport/tempdatafolder.h"
#include <QString>
#include <memory>

namespace schematesting {

// The migrated database every copy is made from; empty (and the test failed) when the
// template cannot be had or its migration fails.
QString migratedBranch();

// A copy of the migrated database at `target`, writable by its owner; false (and the test
// failed) when there is none.
bool copyMigratedBranch(const QString &target);

class MigratedDb {
public:
    // Throws std::runtime_error when the migrated database cannot be had.
    MigratedDb();
    ~MigratedDb();
    MigratedDb(const MigratedDb &) = delete;
    MigratedDb &operator=(const MigratedDb &) = delete;

    db::Connection &conn();
    QString path() const { return m_folder.path(); }
    QString file(const QString &name) const { return m_folder.file(name); }
    // Another connection to a file of the folder (to look behind the code's back).
    std::shared_ptr<db::Connection> open(const QString &name = QStringLiteral("baza.mdb")) const;

    // "user.dat" beside it, made from the users template; throws std::runtime_error
    // when the template cannot be copied.
    void addUsersDb();
    // The user as the start-up creates it: `systemUserName` taken as the login.
    void logIn(const QString &systemUserName);

private:
    testsupport::TempDataFolder m_folder;
    bool m_loggedIn = false;
};

}  // namespace schematesting
