/*
 * Conversions and rounding go through Decimal. A number is rounded to four places, brought to
 * ten-thousandths in 128-bit arithmetic, and accepted only when it fits in int64. Failures give
 * nullopt or throw std::overflow_error.
 */
#include "platform/value/currency.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

std::optional<Currency> Currency::fromDecimal(const Decimal &d)
{
    const Decimal r = d.rounded(4);
    // r has at most four places; bring it to exactly four.
    __int128 m = r.mantissa();
    // Example: 12.5 has scale 1 and mantissa 125. Two multiplications by ten give 12500, that is
    // 1.2500 in raw units... correction: three would be needed from scale 1 to 4, giving 125000,
    // the raw value of 12.5000.
    for (int s = r.scale(); s < 4; ++s) {
        if (__builtin_mul_overflow(m, __int128(10), &m))
            return std::nullopt;
    }
    // The value is narrowed to int64 only after this check.
    if (m < std::numeric_limits<std::int64_t>::min() || m > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return fromRaw(std::int64_t(m));
}

void Currency::outOfRange()
{
    throw std::overflow_error("kwota poza zakresem");
}

Currency Currency::fromWhole(std::int64_t units)
{
    Currency c;
    // Multiplies by 10000, and an overflow throws instead of wrapping.
    if (__builtin_mul_overflow(units, Scale, &c.m_raw))
        outOfRange();
    return c;
}

std::optional<Currency> Currency::parse(const QString &text)
{
    const auto d = Decimal::parse(text);
    if (!d)
        return std::nullopt;
    return fromDecimal(*d);
}

Decimal Currency::toDecimal() const
{
    return Decimal::fromParts(m_raw, 4);
}

Currency Currency::roundedTo2() const
{
    return rounded(2);
}

Currency Currency::rounded(int places) const
{
    // At four or more places there is nothing to drop. Negative place counts are treated as 0.
    if (places >= 4)
        return *this;
    // Through Decimal, so that rounding up next to the int64 limit cannot wrap.
    if (auto c = fromDecimal(toDecimal().rounded(std::max(places, 0))))
        return *c;
    throw std::overflow_error("Currency out of range");
}

QString Currency::toString2() const
{
    return toDecimal().toFixed(2, QLatin1Char('.'));
}

Currency Currency::times(const Decimal &factor) const
{
    // The exact product is rounded by fromDecimal. Failure at either step throws.
    if (auto product = Decimal::multiply(toDecimal(), factor)) {
        if (auto c = fromDecimal(*product))
            return *c;
    }
    throw std::overflow_error("Currency product out of range");
}
