/*
 * Helpers shared by transfer and listing code: throttled event processing, text cleaning through
 * NzStr, the log login, null for zero and messages with a reason.
 */
#include "orders_transfer/transfersupport.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <QCoreApplication>
#include <QElapsedTimer>

namespace transfer {

void processEvents()
{
    static QElapsedTimer last;
    // The first call always processes, since the timer starts invalid; calls within 30 ms of the
    // last processing return at once.
    if (last.isValid() && last.elapsed() < 30)
        return;
    QCoreApplication::processEvents();
    last.start();
}

QString tekst(const QString &text)
{
    // Ordinary text is returned as it is; only text with a blank at either end or a NUL goes
    // through NzStr.
    if (text.isEmpty() || (text.front() != u' ' && text.back() != u' ' && !text.contains(QChar(0))))
        return text;
    return Functions::NzStr(Value(text));
}

QString tekst(const Value &value)
{
    if (value.kind() == Value::Kind::Text)
        return tekst(value.text());
    return Functions::NzStr(value);
}

QString logLogin(const QString &login)
{
    QString user = Functions::NzStr(Value(login));
    if (user.isEmpty())
        user = Functions::NzStr(Value(PersistSupport::actingUser()));
    return user.left(20);
}

Value wholeOrNull(std::int64_t v)
{
    return v == 0 ? Value::null() : Value(v);
}

QString withReason(const QString &sentence, const QString &reason)
{
    return sentence + CrLf + QStringLiteral("[") + reason + QStringLiteral("]");
}

}  // namespace transfer
