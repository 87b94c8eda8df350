#pragma once
// SQL literals and the conversions of values that may be missing. Most SQL binds its
// values as parameters; these builders serve the few places that need a literal.
// The text form of a value is Value::toDisplayString() (Polish: decimal comma, no
// grouping, dates as yyyy-MM-dd). Trimming removes blanks (character 32) only.
#include "platform/value/value.h"
#include <QString>
#include <cstdint>

namespace Functions {

// Quoted text literal with every ' doubled, or NULL for null, empty, the empty text,
// blanks only or NULs only; a value whose trimmed text form reads NULL (any case) is
// given back trimmed and unquoted. Failure: logged, the empty text.
QString SQLStr(const Value &value);

// "#yyyy-MM-dd#" (dateOnly) or "#yyyy-MM-dd  HH:mm:ss#"; "null" for null, empty and the
// two dates that mean no date (1899-12-30 and 1900-01-01 at midnight, or the numbers 0
// and 2). A text is taken only when it reads as a date. Failure: logged, the empty text.
QString SQLData(const Value &value, bool &dateOnly);

// Number literal with a point: "Null" for null, "1"/"0" for Booleans, "0" for empty and
// the empty text. Anything whose text form is not a number is refused: logged, the empty
// text.
QString SQLDec(const Value &value);

// The text form with NULs turned into blanks, trimmed; never null.
QString NzStr(const Value &value = Value::missing());

// The value as a Decimal (0 for missing, empty and null); a text is read with the Polish
// decimal comma, else by a lenient digit reader; a text without any digit gives the
// empty Value.
Value NzDec(const Value &value = Value::missing());

// NzStr of the value, or null when that is empty.
Value StrOrNull(const Value &value);
// NzDec of the value, or null when that is 0 (or the empty Value).
Value DecOrNull(const Value &value);
// The value as a date (a date, or a text that reads as one), or null.
Value DateOrNull(const Value &value);

// "#,#0.00" under the Polish locale: grouped digits, two decimals (half to even).
QString FormatKwota(const Value &amount);

// 0 gives "N", 1 gives "T", anything else the empty text.
QString BoolToTN(const Value &flag);
// 1 when NzStr of the text is "T", else 0.
std::uint8_t TNToByte(const Value &text);

}  // namespace Functions
