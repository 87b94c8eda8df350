/*
 * Stores a Value as a std::variant whose alternative index is its Kind, and converts dates to and
 * from day numbers counted from 1899-12-30. The direct readers use get_if and give a neutral value
 * for any other kind. toDecimal maps numbers, Booleans and dates into a Decimal, and toInt64
 * builds on it. compare ranks kinds first and only then compares within a rank, sending texts to a
 * per-thread Polish collator.
 */
#include "platform/value/value.h"

#include <QCollator>
#include <QLocale>

namespace {

const QDate &epoch()
{
    static const QDate d(1899, 12, 30);
    return d;
}

constexpr std::int64_t kSecondsPerDay = 86400;

// Example: 1234.50 normalizes to 1234.5 and becomes 1234,5. The text has no grouping, so only the
// point is swapped for the locale's decimal comma.
QString fixedPolish(const Decimal &d)
{
    QString s = d.normalized().toString();
    s.replace(QLatin1Char('.'), QLocale(QLocale::Polish, QLocale::Poland).decimalPoint());
    return s;
}

// Order of the kinds among each other when a sort meets mixed kinds.
int rank(Value::Kind k)
{
    switch (k) {
    case Value::Kind::Empty:
    case Value::Kind::Null:
    case Value::Kind::Missing:
        return 0;
    case Value::Kind::Integer:
    case Value::Kind::Currency:
    case Value::Kind::Decimal:
        return 1;
    case Value::Kind::Boolean:
        return 2;
    case Value::Kind::Date:
        return 3;
    case Value::Kind::Text:
        return 4;
    }
    return 5;
}

const QCollator &polishCollator()
{
    // QCollator is not safe to share between threads; each thread gets its own.
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        // Case-insensitive, so "abc" and "ABC" compare as 0.
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

}  // namespace

Value Value::null()
{
    Value v;
    v.m_v = NullT{};
    return v;
}

Value Value::missing()
{
    Value v;
    v.m_v = MissingT{};
    return v;
}

Value::Value(const QString &text) : m_v(text) {}
Value::Value(const char *utf8) : m_v(QString::fromUtf8(utf8)) {}
// The int is widened so every whole number lands in the single int64 alternative, of kind Integer.
Value::Value(int v) : m_v(std::int64_t(v)) {}
Value::Value(std::int64_t v) : m_v(v) {}
Value::Value(::Currency c) : m_v(c) {}
Value::Value(const ::Decimal &d) : m_v(d) {}
// A date is held as midnight, which makes it equal to the same QDateTime at 00:00.
Value::Value(const QDate &d) : m_v(DateT{QDateTime(d, QTime(0, 0))}) {}
Value::Value(const QDateTime &dt) : m_v(DateT{dt}) {}
Value::Value(bool b) : m_v(b) {}

Value::Kind Value::kind() const
{
    // The alternatives of the variant are declared in the order of Kind.
    return static_cast<Kind>(m_v.index());
}

bool Value::isNumeric() const
{
    const Kind k = kind();
    return k == Kind::Integer || k == Kind::Currency || k == Kind::Decimal;
}

QString Value::text() const
{
    const auto *p = std::get_if<QString>(&m_v);
    return p ? *p : QString();
}

std::int64_t Value::integer() const
{
    const auto *p = std::get_if<std::int64_t>(&m_v);
    return p ? *p : 0;
}

::Currency Value::currency() const
{
    const auto *p = std::get_if<::Currency>(&m_v);
    return p ? *p : ::Currency();
}

::Decimal Value::decimal() const
{
    const auto *p = std::get_if<::Decimal>(&m_v);
    return p ? *p : ::Decimal();
}

QDateTime Value::dateTime() const
{
    const auto *p = std::get_if<DateT>(&m_v);
    return p ? p->dt : QDateTime();
}

bool Value::boolean() const
{
    const auto *p = std::get_if<bool>(&m_v);
    return p ? *p : false;
}

// Booleans give -1 or 0. A date gives its day number, or nothing when it is invalid. Empty, null,
// missing and text fall to the default case and give nothing.
std::optional<::Decimal> Value::toDecimal() const
{
    switch (kind()) {
    case Kind::Integer:
        return ::Decimal(integer());
    case Kind::Currency:
        return currency().toDecimal();
    case Kind::Decimal:
        return decimal();
    case Kind::Boolean:
        return ::Decimal(boolean() ? -1 : 0);
    case Kind::Date: {
        const QDateTime dt = dateTime();
        if (!dt.isValid())
            return std::nullopt;
        return DayNumber::fromDateTime(dt);
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> Value::toInt64() const
{
    // Integers are returned as stored. Any other kind goes through toDecimal and then
    // Decimal::toInt64, which truncates toward zero and gives nothing when the value does not fit.
    if (kind() == Kind::Integer)
        return integer();
    const auto d = toDecimal();
    if (!d)
        return std::nullopt;
    return d->toInt64();
}

QString Value::toDisplayString() const
{
    switch (kind()) {
    case Kind::Empty:
    case Kind::Null:
    case Kind::Missing:
        return QString();
    case Kind::Text:
        return text();
    case Kind::Integer:
        return QString::number(integer());
    case Kind::Currency:
        return fixedPolish(currency().toDecimal());
    case Kind::Decimal:
        return fixedPolish(decimal());
    case Kind::Boolean:
        return boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date: {
        const QDateTime dt = dateTime();
        if (!dt.isValid())
            return QString();
        QString s = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        const QTime t = dt.time();
        // Midnight is left out, so a plain date shows as yyyy-MM-dd. Milliseconds never appear.
        if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
            s += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    }
    return QString();
}

bool operator==(const Value &a, const Value &b)
{
    // Variant equality first requires the same alternative, so Integer 1 and Decimal 1 differ.
    // Decimal 1.10 and 1.1 are left to Decimal's own equality.
    return a.m_v == b.m_v;
}

int Value::compare(const Value &a, const Value &b)
{
    const int ra = rank(a.kind());
    const int rb = rank(b.kind());
    // A difference in rank decides on its own: missing comes before -5, and any number comes
    // before any text.
    if (ra != rb)
        return ra < rb ? -1 : 1;
    const auto sign = [](auto order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); };
    switch (a.kind()) {
    case Kind::Empty:
    case Kind::Null:
    case Kind::Missing:
        return 0;
    case Kind::Integer:
    case Kind::Currency:
    case Kind::Decimal:
        // Both sides have the numeric rank here, so toDecimal always has a value. Example: Integer
        // 2 and Currency raw 20000 both give 2, so the result is 0.
        return sign(*a.toDecimal() <=> *b.toDecimal());
    case Kind::Boolean:
        return sign(int(a.boolean()) <=> int(b.boolean()));
    case Kind::Date: {
        // Wall-clock order: the stored dates carry no time zone.
        const QDateTime x = a.dateTime(), y = b.dateTime();
        if (x.date() != y.date())
            return x.date() < y.date() ? -1 : 1;
        return x.time() == y.time() ? 0 : (x.time() < y.time() ? -1 : 1);
    }
    case Kind::Text:
        return compareTexts(a.text(), b.text());
    }
    return 0;
}

int Value::compareTexts(QStringView a, QStringView b)
{
    const int c = polishCollator().compare(a, b);
    // The collator may return any integer, so it is clamped to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace DayNumber {

std::int64_t fromDate(const QDate &d)
{
    return epoch().daysTo(d);
}

QDate toDate(std::int64_t day)
{
    return epoch().addDays(day);
}

::Decimal fromDateTime(const QDateTime &dt)
{
    const std::int64_t days = fromDate(dt.date());
    const QTime t = dt.time();
    // Milliseconds are dropped, so the fraction is exact only to the second.
    const int secs = t.hour() * 3600 + t.minute() * 60 + t.second();
    // Example: 06:00 is 21600 s, and 21600 / 86400 = 0.25. The divisor is a nonzero constant, so
    // the optional is dereferenced unchecked.
    const ::Decimal fraction = *::Decimal::divide(::Decimal(secs), ::Decimal(kSecondsPerDay), 6);
    // Before day 0 the time still counts forward from midnight: -1.25 is the day before
    // 1899-12-30 at 06:00.
    return days < 0 ? ::Decimal(days) - fraction : ::Decimal(days) + fraction;
}

QDateTime toDateTime(const ::Decimal &dayNumber)
{
    // toInt64 truncates toward zero, so -1.25 gives day -1. The fraction is then taken as an
    // absolute value, 0.25, which is 21600 s, or 06:00.
    const auto whole = dayNumber.toInt64();
    if (!whole || *whole < -700000 || *whole > 3000000)
        return QDateTime();  // no calendar date (years 0 to 9999 or so)
    const std::int64_t day = *whole;
    const ::Decimal fraction = (dayNumber - ::Decimal(day)).abs();
    const ::Decimal secs = (fraction * ::Decimal(kSecondsPerDay)).rounded(0);
    std::int64_t s = secs.toInt64().value_or(0);
    QDate date = toDate(day);
    // Rounding can reach a full day. 1.9999999 × 86400 = 86399.99, which rounds to 86400, so the
    // result becomes 00:00 of day 2. For a negative number the carry goes one day back instead,
    // since its time counts forward from the earlier midnight.
    if (s >= kSecondsPerDay) {
        s -= kSecondsPerDay;
        date = date.addDays(dayNumber.isNegative() ? -1 : 1);
    }
    return QDateTime(date, QTime(0, 0).addSecs(int(s)));
}

}  // namespace DayNumber
