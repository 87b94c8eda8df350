#pragma once
// The fixture form of MigratedDb: every test has its own copy of the migrated branch
// database, with the connection at hand.
#include "platform/db/connection.h"
#include "schema/testing/migrateddb.h"
#include "shell/global.h"
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace schematesting {

class MigratedDbTest : public ::testing::Test {
protected:
    // The first column of the first row as a number; -1 when it is none.
    qint64 count(const QString &sql, const std::vector<Value> &binds = {})
    {
        return conn->scalar(sql, binds).toInt64().value_or(-1);
    }

    MigratedDb migrated;
    std::shared_ptr<db::Connection> conn = Global::gDBConnection;
};

}  // namespace schematesting
