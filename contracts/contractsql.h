#pragma once
// The conversions the contract storage and import share: stored and received values
// into the record's types (an overflow reported as such), and bound texts checked
// against their column widths as given. (The connection, plain numbers and the failure
// guards are PersistSupport's.)
#include "platform/value/currency.h"
#include "platform/value/value.h"
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace contractsql {

// NzDec of the value rounded to a whole number, halves to even; throws db::Error when
// it falls outside [min, max] ("Przepełnienie", as an overflow was reported).
std::int64_t whole(const Value &v, std::int64_t min, std::int64_t max);
std::int32_t toInt32(const Value &v);
std::int16_t toInt16(const Value &v);
std::uint8_t toByte(const Value &v);
// NzDec of the value as an amount with four decimals (halves to even).
Currency toCurrency(const Value &v);
// A stored date; null (or anything but a date) throws db::Error naming the column.
QDateTime toDate(const Value &v, const QString &column);

// A text for a column of `size` characters, as given, or null for the empty text when
// `nullWhenEmpty`. A longer text is refused (db::Error naming the column), never cut.
Value text(const QString &v, int size, const char *column, bool nullWhenEmpty = false);

}  // namespace contractsql
