/*
 * Converts stored or received values into the record's whole-number and date types, reporting a
 * value outside the target range, or a missing date, as a db::Error whose text names the bounds or
 * the column.
 */
#include "contracts/contractsql.h"
#include "platform/db/connection.h"
#include "shell/persistsupport.h"

namespace contractsql {

std::int64_t whole(const Value &v, std::int64_t min, std::int64_t max)
{
    const Decimal d = PersistSupport::number(v);
    // An empty result from toInt64 counts as an overflow, just like a value outside [min, max].
    // For example, 255.6 rounds to 256 and fails toByte's range of 0 to 255.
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

QDateTime toDate(const Value &v, const QString &column)
{
    // A value that is not a date kind throws, and so does a date kind holding an invalid date
    // time.
    if (v.kind() != Value::Kind::Date || !v.dateTime().isValid())
        throw db::Error(QStringLiteral("Niedozwolone użycie wartości Null (kolumna %1).").arg(column));
    return v.dateTime();
}

}  // namespace contractsql
