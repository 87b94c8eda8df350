#pragma once
// What the contract storage classes share: the connection, the conversions of stored
// and received values, bound texts checked against their column widths, and the guard
// that turns a failure into a logged message.
#include "platform/db/connection.h"
#include "platform/value/currency.h"
#include "platform/value/value.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace contractsql {

// The open branch database; throws db::Error when there is none.
db::Connection &connection();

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

// Runs body(); a failure is logged under owner.operation and msg becomes the sentence,
// a line break and the reason in square brackets. False after a failure.
bool guarded(const QString &owner, const char *operation, const QString &sentence, QString &msg,
             const std::function<void()> &body);
// The same without a message: the failure is only logged.
bool logged(const QString &owner, const char *operation, const std::function<void()> &body);

}  // namespace contractsql
