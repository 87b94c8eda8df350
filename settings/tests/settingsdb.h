#pragma once
// A migrated branch database of its own, opened as Global::gDBConnection, "user.dat" made
// from the users template beside it, and the settings' process-wide state of a fresh run.
#include "schema/testing/migrateddb.h"
#include "shell/global.h"
#include <QDate>

namespace settingstest {

class BranchDb : public schematesting::MigratedDb {
public:
    BranchDb()
    {
        addUsersDb();
        resetSettingsState();
    }
    ~BranchDb() { resetSettingsState(); }

private:
    static void resetSettingsState()
    {
        Global::gUIVersion = 0;
        Global::gDataOdKomunikatQRTEK = QDate();
    }
};

}  // namespace settingstest
