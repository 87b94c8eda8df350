#include "orders_transfer/transfersupport.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"
#include <QCoreApplication>

namespace transfer {

void processEvents()
{
    QCoreApplication::processEvents();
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
