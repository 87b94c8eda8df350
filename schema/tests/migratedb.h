#pragma once
// A branch database made from the built template in a temporary data folder, set as
// Global::gDBConnection for the test, and helpers to bring it to a chosen version.
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include "testsupport/tempdatafolder.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace schematest {

// Every versioned step, in the order the runner takes them.
inline const QStringList AllSteps = {
    "2.0.10", "2.0.11", "2.1.0",  "2.1.3",  "2.2.0",  "2.2.1",  "2.3.0",  "2.3.2",  "2.4.9",  "2.4.11",
    "2.5.0",  "3.0.0",  "3.0.2",  "3.0.7",  "3.0.9",  "3.0.10", "3.1.1",  "3.1.5",  "3.2.0",  "3.2.4",
    "3.2.5",  "3.2.6",  "3.2.9",  "4.0.3",  "4.0.5",  "4.0.9",  "4.0.10", "4.0.11", "4.0.16", "5.0.1",
    "5.0.6",  "5.0.7",  "5.0.8",  "5.0.14", "5.0.18", "5.0.20", "5.0.23", "5.0.27", "5.0.28"};

class BranchDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(Templates::copyTo(Templates::BranchTemplate, folder.file(QStringLiteral("baza.mdb")), &error))
            << error.toStdString();
        conn = db::Connection::open(folder.file(QStringLiteral("baza.mdb")), AppConfig::databasePassword());
        Global::gDBConnection = conn;
    }
    void TearDown() override { Global::gDBConnection.reset(); }

    // Runs the migration and expects it to succeed without a failing statement.
    DBUpdate migrate()
    {
        DBUpdate update;
        QString msg;
        EXPECT_TRUE(update.UpdateLocalDB(msg));
        EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
        for (const auto &f : update.failures())
            ADD_FAILURE() << f.sql.toStdString() << " -> " << f.logText.toStdString();
        return update;
    }

    // Brings the database exactly to `last`: the later steps are recorded beforehand so
    // that they are passed over, and their records are removed again afterwards.
    void migrateUpTo(const QString &last)
    {
        conn->execute(QStringLiteral("CREATE TABLE T_MODYFIKACJE_BAZY (Data DATETIME, Nazwa NCHAR VARYING (20), "
                                     "Wersja NCHAR VARYING (10))"));
        const QStringList later = AllSteps.mid(AllSteps.indexOf(last) + 1);
        for (const QString &v : later)
            conn->execute(QStringLiteral("INSERT INTO T_MODYFIKACJE_BAZY (Nazwa, Wersja) VALUES (?, 'pending')"), {v});
        conn->execute(QStringLiteral("UPDATE T_MODYFIKACJE_BAZY SET Wersja = Nazwa WHERE Wersja = 'pending'"));
        migrate();
        for (const QString &v : later)
            conn->execute(QStringLiteral("DELETE FROM T_MODYFIKACJE_BAZY WHERE Wersja = ?"), {v});
        ASSERT_EQ(version(), last);
    }

    QString version() { return conn->scalar(QStringLiteral("SELECT WersjaBazy FROM T_WERSJA")).text(); }
    qint64 count(const QString &sql, const std::vector<Value> &binds = {})
    {
        return conn->scalar(sql, binds).toInt64().value_or(-1);
    }
    QStringList recordedSteps()
    {
        const Recordset rs = conn->query(QStringLiteral("SELECT Wersja FROM T_MODYFIKACJE_BAZY"));
        QStringList v;
        for (int i = 0; i < rs.recordCount(); ++i)
            v << rs.valueAt(i, 0).text();
        return v;
    }

    testsupport::TempDataFolder folder;
    std::shared_ptr<db::Connection> conn;
};

}  // namespace schematest
