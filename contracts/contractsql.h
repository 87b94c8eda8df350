#pragma once
// The conversions the contract storage and import share: stored and received values
// into the record's whole-number and date types (an overflow reported as such). (The
// connection, text parameters, plain numbers, amounts and the failure guards are
// PersistSupport's.)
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
// A stored date; null (or anything but a date) throws db::Error naming the column.
QDateTime toDate(const Value &v, const QString &column);

}  // namespace contractsql
