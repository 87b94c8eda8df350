/*
 * Throwing forms of Currency helpers: a conversion that raises std::overflow_error where Currency
 * gives nullopt, and a bound check with the same limit for both signs.
 */
#include "platform/value/amount.h"
#include <stdexcept>

namespace amount {

Currency fromDecimal(const Decimal &d)
{
    const std::optional<Currency> c = Currency::fromDecimal(d);
    if (!c)
        throw std::overflow_error("kwota poza zakresem");
    return *c;
}

bool withinReceivedBound(Currency c)
{
    return c <= MaxReceived && c >= Currency::fromRaw(-MaxReceived.raw());
}

}  // namespace amount
