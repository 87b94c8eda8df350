#pragma once
// Brings the open branch database (Global::gDBConnection) to the schema version
// "5.0.28". T_WERSJA holds the version reached and T_MODYFIKACJE_BAZY one row per step
// that ran; every step not recorded there is collected into one script, which runs
// behind the progress window. A statement that fails is passed over and its step is
// still recorded. The whole script runs in one transaction.
#include "schema/migrationprogress.h"
#include "schema/script.h"
#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

class DBUpdate {
public:
    // The version every branch database is brought to.
    static const QString SchemaVersion;

    DBUpdate();

    // Runs the migration. True when the database was checked and, where steps were
    // due, migrated; false otherwise. msg is set only when the run failed as a whole
    // ("Wystapil blad podczas aktualizacji bazy danych!" and the reason): then nothing
    // of the script is kept.
    bool UpdateLocalDB(QString &msg);

    // The statements of the last run that failed and were passed over (not logged), each with
    // SQLite's words for the log of whoever reads them.
    struct Failure {
        QString sql;
        QString logText;
    };
    const std::vector<Failure> &failures() const { return m_failures; }
    // How many statements the last run executed.
    int statementsRun() const { return m_statementsRun; }

    // The day the migration writes into its rows (today unless set).
    void setToday(const QDate &today) { m_today = today; }

    // The two script builders: steps 2.0.10 to 4.0.16, then steps 5.0.1 to 5.0.28
    // appended to the given list (a new one when none is given). Each step is asked for
    // on its own; no list comes back after a failure (logged).
    std::optional<schema::Script> GetScript();
    std::optional<schema::Script> GetScript(std::optional<schema::Script> list);

    // Installs the progress window the runner shows (the forms library provides it).
    static void setProgressFactory(schema::ProgressFactory factory);

private:
    bool CheckDBVersion();
    void Create_T_Wersja();
    bool IsModificationNeeded(const QString &version);
    void runItem(db::Connection &c, const schema::ScriptItem &item);
    void ensureIndexes(db::Connection &c);
    void ensureBuiltinCollations(db::Connection &c);

    void addSteps2(schema::Script &s);
    void addSteps3(schema::Script &s);
    void addSteps4(schema::Script &s);
    void addSteps5(schema::Script &s);

    // The disease dictionary's seed blocks: one INSERT per row.
    static void AddSchorzenia_A46_D89(schema::Script &s);
    static void AddSchorzenia_E00_H95(schema::Script &s);
    static void AddSchorzenia_I00_M99(schema::Script &s);
    static void AddSchorzenia_N00_Z99(schema::Script &s);
    static void AddSchorzenia_A00_A44(schema::Script &s);

    std::shared_ptr<db::Connection> m_conn;
    QDate m_today;
    bool m_is1x = false;
    bool m_checkFailed = false;
    QString m_checkReason;  // why the version could not be read, for the user
    std::vector<Failure> m_failures;
    int m_statementsRun = 0;
};
