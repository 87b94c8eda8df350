#include "shell/persistsupport.h"
#include "platform/core/clock.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "users/logeduserprops.h"

namespace PersistSupport {

db::Connection &connection()
{
    if (!Global::gDBConnection)
        throw db::Error(QStringLiteral("Brak połączenia z bazą danych."));
    return *Global::gDBConnection;
}

QString actingUser()
{
    if (Global::gLogedUser)
        return Global::gLogedUser->Uzytkownik();
    return Functions::GetWindowsUserName();
}

QDateTime now()
{
    return toSecond(dzclock::now());
}

QDateTime toSecond(const QDateTime &t)
{
    QDateTime out = t;
    out.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return out;
}

Value text(const QString &v, int size, const char *parameter, bool nullWhenEmpty)
{
    const QString s = Functions::NzStr(Value(v));
    if (s.size() > size)
        throw db::Error(QStringLiteral("Wartość parametru %1 jest dłuższa niż %2 znaków.")
                            .arg(QLatin1String(parameter))
                            .arg(size));
    if (s.isEmpty() && nullWhenEmpty)
        return Value::null();
    return Value(s);
}

Decimal number(const Value &v)
{
    return Functions::NzDec(v).toDecimal().value_or(Decimal());
}

bool guarded(const QString &owner, const char *operation, const QString &sentence, QString &msg,
             const std::function<void()> &body)
{
    QString reason;
    try {
        body();
        return true;
    } catch (const db::Error &e) {
        reason = e.message();
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    Functions::LogMsg(reason, Functions::Location(owner, QLatin1String(operation)));
    msg = sentence.isEmpty() ? reason : sentence + QStringLiteral("\n[") + reason + QStringLiteral("]");
    return false;
}

bool logged(const QString &owner, const char *operation, const std::function<void()> &body)
{
    QString ignored;
    return guarded(owner, operation, QString(), ignored, body);
}

}  // namespace PersistSupport
