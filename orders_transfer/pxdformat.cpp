#include "orders_transfer/pxdformat.h"
#include "shell/functions.h"

namespace pxd {

QString money(const Value &v)
{
    const auto d = Functions::NzDec(v).toDecimal();
    return (d ? *d : Decimal()).toFixed(2, QLatin1Char('.'));
}

QString date(const Value &v)
{
    const Value d = Functions::DateOrNull(v);
    return d.kind() == Value::Kind::Date ? d.dateTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dateTime(const Value &v)
{
    const Value d = Functions::DateOrNull(v);
    return d.kind() == Value::Kind::Date ? d.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString whole(const Value &v)
{
    if (v.isNothing())
        return {};
    const auto d = Functions::NzDec(v).toDecimal();
    if (!d)
        return {};
    const auto n = d->toInt64();
    return n ? QString::number(*n) : QString();
}

QString okresOd(const QString &yyyymm)
{
    if (yyyymm.size() != 6)
        return yyyymm;
    return yyyymm.left(4) + QLatin1Char('-') + yyyymm.right(2);
}

}  // namespace pxd
