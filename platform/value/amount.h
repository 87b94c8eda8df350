#pragma once
// An amount worked out from a number in the middle of a calculation, where leaving the
// money range is a failure of the calculation, never a silent 0.
#include "platform/value/currency.h"
#include "platform/value/decimal.h"

namespace amount {

// The number as an amount, rounded to four places (halves to even); throws
// std::overflow_error ("kwota poza zakresem") outside the Currency range.
Currency fromDecimal(const Decimal &d);

// The largest amount, of either sign, that one position of a received file may carry:
// 99,999,999.9999, a NUMERIC(12,4). No orthopaedic item comes near it, and a month of
// a million positions at this bound still sums inside the money range, whereas the
// money type itself takes amounts whose sum of two already leaves it.
inline constexpr Currency MaxReceived = Currency::fromRaw(999'999'999'999);
bool withinReceivedBound(Currency c);

}  // namespace amount
