#pragma once
// A data folder for the start-up and main-window tests: branch databases brought to the
// current schema, their settings, the list of databases and the backup list, with the
// process-wide state put back after every test.
#include "platform/db/connection.h"
#include "testsupport/tempdatafolder.h"
#include <QDate>
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class ustawieniaProps;

namespace startuptest {

struct ListRow {
    int kod;
    QString nazwaOddz;
    QString nazwaDB;
    int aktywna;
};

class StartupFixture : public ::testing::Test {
protected:
    testsupport::TempDataFolder folder;

    void SetUp() override;
    void TearDown() override;

public:  // the case tables of the tests arrange the folder through these
    // The day the backup reminder counts to.
    static QDate Today() { return QDate(2024, 6, 14); }

    // A copy of a branch database at the current schema (migrated once per program).
    void putMigratedDb(const QString &name);
    // Settings the start-up accepts (provider code, contract number, an existing supplier
    // branch), changed by `edit` before they are saved.
    void writeSettings(const QString &dbName, const std::function<void(ustawieniaProps &)> &edit = {});
    void writeList(const std::vector<ListRow> &rows);
    void recordBackup(const QString &dbName, const QDateTime &at);
    std::shared_ptr<db::Connection> open(const QString &name) const;
    bool exists(const QString &name) const;
};

// Empties the process-wide state as a new process has it.
void resetGlobals();

}  // namespace startuptest
