/*
 * Keeps one row per case-folded login in T_LoginFailures of "user.dat". Load reads the row into a
 * State, Save writes it whole, and Clear deletes it. Each call opens its own connection, creating
 * the table if needed, and does nothing when the file is absent. Each body runs inside
 * PersistSupport::logged under the owner name and the name of the step.
 */
#include "users/loginfailures.h"
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "shell/persistsupport.h"
#include "users/userdbfiles.h"
#include <QFileInfo>

namespace {

QString key(const QString &login)
{
    // Trimmed and case-folded, so " Jan" and "JAN" share one row.
    return login.trimmed().toCaseFolded();
}

const QString kOwner = QStringLiteral("LoginFailures");

// The users database with the table in place; null when there is no "user.dat".
std::shared_ptr<db::Connection> open()
{
    const QString path = UserDbFiles::userDbPath();
    // No file means no users database yet: Load gives defaults, nothing is written, and no file is
    // created.
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto conn = db::Connection::open(path, AppConfig::databasePassword());
    // Runs on every open, so a file made by a version without the table gains it here.
    conn->exec(LoginFailures::CreateTableSql());
    return conn;
}

}  // namespace

QString LoginFailures::CreateTableSql()
{
    // WaitUntil in milliseconds since the epoch: the waits are short, whole seconds
    // would cut them.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS T_LoginFailures ("
                          "Login VARCHAR(30) NOT NULL PRIMARY KEY, "
                          "Failures INTEGER NOT NULL, "
                          "WaitUntil INTEGER)");
}

LoginFailures::State LoginFailures::Load(const QString &login)
{
    State state;
    PersistSupport::logged(kOwner, "Load", [&] {
        const auto conn = open();
        if (!conn)
            return;
        const Recordset rs = conn->query(
            QStringLiteral("SELECT Failures, WaitUntil FROM T_LoginFailures WHERE Login = ?"), {Value(key(login))});
        // No row: zero failures and an invalid waitUntil, so there is nothing to wait for.
        if (rs.recordCount() == 0)
            return;
        state.failures = int(rs.value(QStringLiteral("Failures")).toInt64().value_or(0));
        // A NULL WaitUntil leaves waitUntil invalid.
        if (const auto until = rs.value(QStringLiteral("WaitUntil")).toInt64())
            state.waitUntil = QDateTime::fromMSecsSinceEpoch(*until);
    });
    return state;
}

void LoginFailures::Save(const QString &login, const State &state)
{
    PersistSupport::logged(kOwner, "Save", [&] {
        const auto conn = open();
        if (!conn)
            return;
        // INSERT OR REPLACE on the primary key overwrites the login's single row. An invalid
        // waitUntil is stored as NULL, which Load reads back as invalid.
        conn->execute(QStringLiteral("INSERT OR REPLACE INTO T_LoginFailures (Login, Failures, WaitUntil) VALUES (?, ?, ?)"),
                      {Value(key(login)), Value(state.failures),
                       state.waitUntil.isValid() ? Value(std::int64_t(state.waitUntil.toMSecsSinceEpoch())) : Value::null()});
    });
}

void LoginFailures::Clear(const QString &login)
{
    PersistSupport::logged(kOwner, "Clear", [&] {
        if (const auto conn = open())
            conn->execute(QStringLiteral("DELETE FROM T_LoginFailures WHERE Login = ?"), {Value(key(login))});
    });
}
