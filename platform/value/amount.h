#pragma once
// An amount worked out from a number in the middle of a calculation, where leaving the
// money range is a failure of the calculation, never a silent 0.
#include "platform/value/currency.h"
#include "platform/value/decimal.h"

namespace amount {

// The number as an amount, rounded to four places (halves to even); throws
// std::overflow_error ("kwota poza zakresem") outside the Currency range.
Currency fromDecimal(const Decimal &d);

}  // namespace amount
