#pragma once
// A fresh data folder holding "baza.mdb" made from the branch template and migrated to
// the program's schema, opened as Global::gDBConnection, and "user.dat" made from the
// users template. The migration runs once per test program; every test gets a copy.
#include "platform/db/connection.h"
#include "testsupport/tempdatafolder.h"
#include <memory>

namespace settingstest {

class BranchDb {
public:
    BranchDb();
    ~BranchDb();
    BranchDb(const BranchDb &) = delete;
    BranchDb &operator=(const BranchDb &) = delete;

    db::Connection &conn();
    QString file(const QString &name) const { return m_folder.file(name); }
    // A second connection to the same branch file (to look behind the code's back).
    std::shared_ptr<db::Connection> open(const QString &name = QStringLiteral("baza.mdb")) const;

private:
    testsupport::TempDataFolder m_folder;
};

}  // namespace settingstest
