/*
 * Turns report values into the texts that the message writers put into attributes. text, amount
 * and date dispatch on the kind of the value, format the common kinds directly and hand everything
 * else to the shell's Nz helpers. number is the shared numeric reading that amount and firstDayOf
 * build on.
 */
#include "settlement_export/eksportwartosci.h"
#include "shell/functions_sql.h"
#include <cstdio>
#include <limits>

namespace eksport {

QString text(const Value &v)
{
    if (v.kind() == Value::Kind::Text) {
        // Most texts need no mending: hand them on without a copy.
        const QString t = v.text();
        // Only a text with a leading or trailing blank or an embedded NUL goes on to NzStr; for
        // example " ab" does, "ab" does not.
        if (t.isEmpty() || (t.front() != QLatin1Char(' ') && t.back() != QLatin1Char(' ') && !t.contains(QChar(0))))
            return t;
        return Functions::NzStr(v);
    }
    if (v.kind() == Value::Kind::Integer)
        return QString::number(v.integer());
    if (v.isNumeric()) {
        if (const auto d = v.toDecimal())
            return d->normalized().toString();
    }
    return Functions::NzStr(v);
}

Decimal number(const Value &v)
{
    if (v.kind() == Value::Kind::Integer)
        return Decimal(v.integer());
    if (v.isNumeric()) {
        if (const auto d = v.toDecimal())
            return *d;
    }
    return Functions::NzDec(v).toDecimal().value_or(Decimal());
}

QString amount(const Value &v)
{
    const Decimal d = number(v).rounded(2);
    if (d.scale() <= 2) {
        // Scales the mantissa to hundredths. Example: 12.5 has mantissa 125 and scale 1, one
        // multiplication gives 1250, and the output is "12.50"; -3 at scale 0 becomes -300 and
        // prints as "-3.00".
        __int128 cents = d.mantissa();
        for (int s = d.scale(); s < 2; ++s)
            cents *= 10;
        const bool negative = cents < 0;
        const __int128 a = negative ? -cents : cents;
        if (a <= std::numeric_limits<long long>::max()) {
            // The common case without the general formatter's copies.
            char buf[32];
            const long long whole = static_cast<long long>(a / 100);
            const int frac = static_cast<int>(a % 100);
            const int n = std::snprintf(buf, sizeof buf, "%s%lld.%02d", negative ? "-" : "", whole, frac);
            return QString::fromLatin1(buf, n);
        }
    }
    // Reached only when the cents do not fit a long long or the scale is still above 2.
    return d.toFixed(2, QLatin1Char('.'));
}

QString date(const Value &v)
{
    if (v.kind() != Value::Kind::Date)
        return QString();
    const QDate d = v.dateTime().date();
    // A year outside 1–9999 could not be printed as the four digits of the format, so it yields
    // the empty text.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return QString();
    char buf[11];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return QString::fromLatin1(buf, 10);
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
    // A year or month that does not read as an integer gives an invalid date; a month such as 13
    // is also invalid under QDate's own rules.
    if (!y || !m)
        return QDate();
    return QDate(int(*y), int(*m), 1);
}

}  // namespace eksport
