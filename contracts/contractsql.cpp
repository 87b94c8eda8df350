#include "contracts/contractsql.h"
#include "platform/db/connection.h"
#include "shell/persistsupport.h"

namespace contractsql {

std::int64_t whole(const Value &v, std::int64_t min, std::int64_t max)
{
    const Decimal d = PersistSupport::number(v);
    const std::optional<std::int64_t> n = d.rounded(0).toInt64();
    if (!n || *n < min || *n > max)
        throw db::Error(QStringLiteral("Przepełnienie: wartość %1 nie mieści się w zakresie od %2 do %3.")
                            .arg(d.toString())
                            .arg(min)
                            .arg(max));
    return *n;
}

std::int32_t toInt32(const Value &v)
{
    return std::int32_t(whole(v, INT32_MIN, INT32_MAX));
}

std::int16_t toInt16(const Value &v)
{
    return std::int16_t(whole(v, INT16_MIN, INT16_MAX));
}

std::uint8_t toByte(const Value &v)
{
    return std::uint8_t(whole(v, 0, 255));
}

Currency toCurrency(const Value &v)
{
    const Decimal d = PersistSupport::number(v);
    const std::optional<Currency> c = Currency::fromDecimal(d);
    if (!c)
        throw db::Error(QStringLiteral("Przepełnienie: kwota %1 jest poza zakresem.").arg(d.toString()));
    return *c;
}

QDateTime toDate(const Value &v, const QString &column)
{
    if (v.kind() != Value::Kind::Date || !v.dateTime().isValid())
        throw db::Error(QStringLiteral("Niedozwolone użycie wartości Null (kolumna %1).").arg(column));
    return v.dateTime();
}

Value text(const QString &v, int size, const char *column, bool nullWhenEmpty)
{
    if (v.size() > size)
        throw db::Error(QStringLiteral("Wartość pola %1 jest dłuższa niż %2 znaków: %3")
                            .arg(QLatin1String(column))
                            .arg(size)
                            .arg(v));
    if (v.isEmpty() && nullWhenEmpty)
        return Value::null();
    return Value(v);
}

}  // namespace contractsql
