#pragma once
// A migrated branch database of its own, opened as Global::gDBConnection, "user.dat" made
// from the users template beside it, the settings' process-wide state of a fresh run and
// the look-up of the list of branch databases that the program hands the settings.
#include "schema/testing/migrateddb.h"
#include "settings/ustawienia.h"
#include "shell/files/database.h"
#include "shell/global.h"
#include <QDate>

namespace settingstest {

class BranchDb : public schematesting::MigratedDb {
public:
    BranchDb()
    {
        addUsersDb();
        resetSettingsState();
        ustawienia::setBranchListedCheck(&dataBase::OddzialIstnieje);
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
