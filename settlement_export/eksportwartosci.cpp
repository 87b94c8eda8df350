#include "settlement_export/eksportwartosci.h"
#include "shell/functions_sql.h"

namespace eksport {

QString text(const Value &v)
{
    if (v.isNumeric()) {
        if (const auto d = v.toDecimal())
            return d->normalized().toString();
    }
    return Functions::NzStr(v);
}

Decimal number(const Value &v)
{
    return Functions::NzDec(v).toDecimal().value_or(Decimal());
}

QString amount(const Value &v)
{
    return number(v).toFixed(2, QLatin1Char('.'));
}

QString date(const Value &v)
{
    if (v.kind() != Value::Kind::Date)
        return QString();
    return v.dateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString yearMonth(const Value &v)
{
    const QString t = Functions::NzStr(v);
    if (t.isEmpty())
        return QString();
    return (t.left(4) + QLatin1Char('-') + t.right(2).trimmed()).trimmed();
}

QDate firstDayOf(const Value &rok, const Value &miesiac)
{
    const auto y = number(rok).toInt64();
    const auto m = number(miesiac).toInt64();
    if (!y || !m)
        return QDate();
    return QDate(int(*y), int(*m), 1);
}

}  // namespace eksport
