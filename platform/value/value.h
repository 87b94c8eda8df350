#pragma once
// The variant value that travels through recordset fields, control values and optional
// arguments: empty (never assigned), null (the database null), missing (an optional
// argument not given), text, whole number, currency, decimal, date, Boolean.
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <variant>

class Value {
public:
    enum class Kind { Empty, Null, Missing, Text, Integer, Currency, Decimal, Date, Boolean };

    Value() = default;  // empty
    static Value null();
    static Value missing();
    Value(const QString &text);  // NOLINT
    Value(const char *utf8);     // NOLINT
    Value(int v);                // NOLINT
    Value(std::int64_t v);       // NOLINT
    Value(::Currency c);         // NOLINT
    Value(const ::Decimal &d);   // NOLINT
    Value(const QDate &d);       // NOLINT: date at midnight
    Value(const QDateTime &dt);  // NOLINT: local date and time, no time zone
    Value(bool b);               // NOLINT

    Kind kind() const;
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isMissing() const { return kind() == Kind::Missing; }
    // Empty, null or missing: nothing to read.
    bool isNothing() const { return isEmpty() || isNull() || isMissing(); }
    bool isNumeric() const;  // Integer, Currency, Decimal (a Boolean is not)

    // Direct access; another kind gives the neutral value.
    QString text() const;           // Text kind only, else empty text
    std::int64_t integer() const;   // Integer kind only, else 0
    ::Currency currency() const;    // Currency kind only, else 0
    ::Decimal decimal() const;      // Decimal kind only, else 0
    QDateTime dateTime() const;     // Date kind only, else invalid
    bool boolean() const;           // Boolean kind only, else false

    // Converting readers, for numbers of any kind, Booleans (-1/0) and dates (day number).
    std::optional<::Decimal> toDecimal() const;
    std::optional<std::int64_t> toInt64() const;  // truncating toward zero

    // The platform's ordinary text form under the Polish locale: numbers with a decimal
    // comma and no grouping; a date as "yyyy-MM-dd", with " HH:mm:ss" when the time is
    // not midnight; Booleans as "True" / "False".
    // Empty, null and missing give the empty text.
    QString toDisplayString() const;

    // Exact equality of kind and content (used by tests and change tracking).
    friend bool operator==(const Value &a, const Value &b);

    // Ordering for sorts: nothing first, then by kind-aware comparison (numbers across
    // kinds compare by value, texts with the Polish collation, dates by time).
    static int compare(const Value &a, const Value &b);
    // The text part of compare(): Polish collation, case-insensitive; -1, 0 or 1.
    static int compareTexts(QStringView a, QStringView b);

private:
    struct EmptyT { bool operator==(const EmptyT &) const = default; };
    struct NullT { bool operator==(const NullT &) const = default; };
    struct MissingT { bool operator==(const MissingT &) const = default; };
    struct DateT { QDateTime dt; bool operator==(const DateT &) const = default; };
    std::variant<EmptyT, NullT, MissingT, QString, std::int64_t, ::Currency, ::Decimal, DateT, bool> m_v;
};

// Day numbers counted from 1899-12-30 (day 0; 1900-01-01 is day 2), the time of day as
// the fraction.
namespace DayNumber {
std::int64_t fromDate(const QDate &d);
QDate toDate(std::int64_t day);
// Whole days plus the fraction of the day (exact to the second, six decimals kept).
::Decimal fromDateTime(const QDateTime &dt);
QDateTime toDateTime(const ::Decimal &dayNumber);  // rounded to the nearest second; invalid when far out of range
}
