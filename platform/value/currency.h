#pragma once
// Money as a whole number of ten-thousandths (four decimal places), as stored in the
// database. Arithmetic stays exact; rounding to whole grosze is explicit.
#include "platform/value/decimal.h"
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    static Currency fromWhole(std::int64_t units) { return fromRaw(units * Scale); }
    // Rounds to four places, halves to even; nullopt when out of range.
    static std::optional<Currency> fromDecimal(const Decimal &d);
    // "12.5", "-0.0001": '.' separator; nullopt when not a number. Places beyond the
    // fourth are rounded half to even.
    static std::optional<Currency> parse(const QString &text);

    constexpr std::int64_t raw() const { return m_raw; }
    Decimal toDecimal() const;

    // Two decimals, halves to even (the rule used for refunds and co-payments).
    Currency roundedTo2() const;
    Currency rounded(int places) const;  // halves to even, places 0..4

    // "1234.50" with '.' and exactly two decimals (files); rounding half to even.
    QString toString2() const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    friend constexpr Currency operator+(Currency a, Currency b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromRaw(a.m_raw - b.m_raw); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Product with a quantity or factor, rounded to four places half to even.
    // Throws std::overflow_error when the product leaves the range (as rounded() does
    // next to the limits).
    Currency times(const Decimal &factor) const;

    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    std::int64_t m_raw = 0;
};
