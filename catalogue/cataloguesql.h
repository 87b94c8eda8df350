#pragma once
// What the catalogue's storage and import share: stored and imported whole numbers,
// dates for date parameters, the select of a contract's items, and numbers
// typed under the Polish locale. (The connection, text parameters, plain numbers,
// amounts and the failure guard are PersistSupport's.)
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include <QString>
#include <cstdint>
#include <optional>

namespace cataloguesql {

// Rounded to a whole number, halves to even; a value out of the 32-bit range throws.
std::int32_t whole(const Value &v, const char *what);

// A date for a date parameter: null for null or a blank text, a date as it is, a
// text that reads as a date (yyyy-MM-dd, with or without the time, the ISO form with
// "T", or d.M.yyyy); anything else throws db::Error naming the parameter.
Value date(const Value &v, const char *parameter);

// The select of a contract's items with their limit periods, the columns under the
// catalogue's names (key Id), so that one reading serves both; the caller adds its
// WHERE and ORDER BY.
const QString &contractItemsSelect();

// A number as typed under the Polish locale: blanks around, a sign, digits grouped by
// blanks or not, a decimal comma ("15", "-12,5", "1 234,50"); nullopt for anything else.
std::optional<Decimal> polishNumber(const QString &text);

}  // namespace cataloguesql
