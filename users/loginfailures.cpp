#include "users/loginfailures.h"
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "shell/functions_log.h"
#include "users/userdbfiles.h"
#include <QFileInfo>

namespace {

QString key(const QString &login)
{
    return login.trimmed().toCaseFolded();
}

void logFailure(const char *operation, const std::exception &e)
{
    const auto *d = dynamic_cast<const db::Error *>(&e);
    Functions::LogMsg(d ? d->message() : QString::fromUtf8(e.what()),
                      Functions::Location(QStringLiteral("LoginFailures"), QLatin1String(operation)));
}

// The users database with the table in place; null when there is no "user.dat".
std::shared_ptr<db::Connection> open()
{
    const QString path = UserDbFiles::userDbPath();
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto conn = db::Connection::open(path, AppConfig::databasePassword());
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
    try {
        const auto conn = open();
        if (!conn)
            return state;
        const Recordset rs = conn->query(
            QStringLiteral("SELECT Failures, WaitUntil FROM T_LoginFailures WHERE Login = ?"), {Value(key(login))});
        if (rs.recordCount() == 0)
            return state;
        state.failures = int(rs.value(QStringLiteral("Failures")).toInt64().value_or(0));
        if (const auto until = rs.value(QStringLiteral("WaitUntil")).toInt64())
            state.waitUntil = QDateTime::fromMSecsSinceEpoch(*until);
    } catch (const std::exception &e) {
        logFailure("Load", e);
    }
    return state;
}

void LoginFailures::Save(const QString &login, const State &state)
{
    try {
        const auto conn = open();
        if (!conn)
            return;
        conn->execute(QStringLiteral("INSERT OR REPLACE INTO T_LoginFailures (Login, Failures, WaitUntil) VALUES (?, ?, ?)"),
                      {Value(key(login)), Value(state.failures),
                       state.waitUntil.isValid() ? Value(std::int64_t(state.waitUntil.toMSecsSinceEpoch())) : Value::null()});
    } catch (const std::exception &e) {
        logFailure("Save", e);
    }
}

void LoginFailures::Clear(const QString &login)
{
    try {
        if (const auto conn = open())
            conn->execute(QStringLiteral("DELETE FROM T_LoginFailures WHERE Login = ?"), {Value(key(login))});
    } catch (const std::exception &e) {
        logFailure("Clear", e);
    }
}
