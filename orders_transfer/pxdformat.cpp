/*
 * Turns stored values into the fixed texts of the message: amounts with two decimals, dates,
 * date-times, whole numbers and the period start. A date already stored as text in the
 * 19-character form is cut or passed on as text, not converted. Any other value goes through
 * Functions::DateOrNull and is formatted only when that yields a date.
 */
#include "orders_transfer/pxdformat.h"
#include "shell/functions.h"

namespace pxd {

namespace {
// The stored form "yyyy-MM-dd HH:mm:ss".
bool storedForm(const Value &v)
{
    if (v.kind() != Value::Kind::Text)
        return false;
    const QString &t = v.text();
    // Only the separator positions are checked, not the digits: "2009-03-20 14:05:09" passes,
    // while "2009-03-20T14:05:09" fails at index 10 and is converted instead.
    return t.size() == 19 && t[4] == u'-' && t[7] == u'-' && t[10] == u' ' && t[13] == u':' && t[16] == u':';
}
}  // namespace

QString money(const Value &v)
{
    if (v.kind() == Value::Kind::Currency)
        return v.currency().toString2();
    const auto d = Functions::NzDec(v).toDecimal();
    // When the value gives no decimal, a default Decimal is formatted, so money never returns the
    // empty text.
    return (d ? *d : Decimal()).toFixed(2, QLatin1Char('.'));
}

QString date(const Value &v)
{
    if (storedForm(v))
        return v.text().left(10);
    const Value d = Functions::DateOrNull(v);
    return d.kind() == Value::Kind::Date ? d.dateTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dateTime(const Value &v)
{
    if (storedForm(v))
        return v.text();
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
    // When toInt64 yields nothing, the result is the empty text rather than a rounded or partial
    // number.
    return n ? QString::number(*n) : QString();
}

QString okresOd(const QString &yyyymm)
{
    if (yyyymm.size() != 6)
        return yyyymm;
    // Example: "200903" becomes "2009" + "-" + "03" = "2009-03".
    return yyyymm.left(4) + QLatin1Char('-') + yyyymm.right(2);
}

}  // namespace pxd
