#pragma once
// A keyed database file in a private temporary folder.
#include "platform/db/connection.h"
#include <sqlite3.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dbtest {

// A key with a quote and a semicolon, so that any spliced literal would break.
inline const QString Key = QStringLiteral("K'lu;cz\"-- 1");

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = db::Connection::open(file(QStringLiteral("test.db")), Key, true);
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::shared_ptr<db::Connection> db;
};

}  // namespace dbtest
