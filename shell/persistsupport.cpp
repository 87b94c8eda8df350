/*
 * Shared plumbing for the storage classes. It provides the branch connection from
 * Global::gDBConnection, the acting user from a replaceable source with the system login name as
 * fallback, and timestamps cut to whole seconds. Parameter converters throw db::Error on bad
 * input. A guard family turns any exception into a log line and a message. guarded, logged and
 * loggedCheck all funnel into guardedCheck, so logging and message building happen in one place.
 */
#include "shell/persistsupport.h"
#include "platform/core/clock.h"
#include "platform/core/reasons.h"
#include "shell/functions.h"
#include "shell/global.h"

namespace PersistSupport {

namespace {

ActingUserSource &actingUserSource()
{
    // A function-local static, created on first use and replaced by setActingUserSource.
    static ActingUserSource source;
    return source;
}

}  // namespace

db::Connection &connection()
{
    // The error is thrown rather than returned, so a guarded caller reports a missing connection
    // like any other failure.
    if (!Global::gDBConnection)
        throw db::Error(QStringLiteral("Brak połączenia z bazą danych."));
    return *Global::gDBConnection;
}

QString actingUser()
{
    // An empty source tests false. A source that answers nullopt also falls through to the system
    // login name.
    if (const ActingUserSource &source = actingUserSource()) {
        if (std::optional<QString> user = source())
            return *user;
    }
    return Functions::GetWindowsUserName();
}

void setActingUserSource(ActingUserSource source)
{
    actingUserSource() = std::move(source);
}

QDateTime now()
{
    return toSecond(dzclock::now());
}

QDateTime toSecond(const QDateTime &t)
{
    QDateTime out = t;
    // The QTime is built without milliseconds: 12:30:45.678 becomes 12:30:45, and the date and
    // time zone are kept.
    out.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return out;
}

Value text(const QString &v, int size, const char *parameter, bool nullWhenEmpty)
{
    const QString s = Functions::NzStr(Value(v));
    // The length is checked after NzStr trims: with size 3, "  abc  " passes as "abc", while
    // "abcd" throws.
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
    // A text without digits, which NzDec gives back as an empty Value, becomes the default
    // Decimal.
    return Functions::NzDec(v).toDecimal().value_or(Decimal());
}

Currency money(const Value &v)
{
    // A Currency passes through as is; any other kind goes through number, and fromDecimal answers
    // nothing when the amount overflows.
    if (v.kind() == Value::Kind::Currency)
        return v.currency();
    const Decimal d = number(v);
    const std::optional<Currency> c = Currency::fromDecimal(d);
    if (!c)
        throw db::Error(QStringLiteral("Przepełnienie: kwota %1 jest poza zakresem.").arg(d.toString()));
    return *c;
}

bool guardedCheck(const QString &owner, const char *operation, const QString &sentence, QString &msg,
                  const std::function<bool()> &body)
{
    reasons::Told told;
    try {
        return body();
    } catch (...) {
        // The library's own words go to the log only, beside the reason the user reads.
        told = reasons::caught();
    }
    Functions::LogMsg(told.logText, Functions::Location(owner, QLatin1String(operation)));
    // With a sentence, the message is the sentence, a new line and the reason in brackets; with an
    // empty sentence it is the reason alone.
    msg = sentence.isEmpty() ? told.reason : sentence + QStringLiteral("\n[") + told.reason + QStringLiteral("]");
    return false;
}

bool guarded(const QString &owner, const char *operation, const QString &sentence, QString &msg,
             const std::function<void()> &body)
{
    // Wraps the void body so that finishing without an exception counts as true.
    return guardedCheck(owner, operation, sentence, msg, [&] {
        body();
        return true;
    });
}

bool logged(const QString &owner, const char *operation, const std::function<void()> &body)
{
    QString ignored;
    // The user-facing message is built and then discarded; only the log line remains.
    return guarded(owner, operation, QString(), ignored, body);
}

bool loggedCheck(const QString &owner, const char *operation, const std::function<bool()> &body)
{
    QString ignored;
    return guardedCheck(owner, operation, QString(), ignored, body);
}

}  // namespace PersistSupport
