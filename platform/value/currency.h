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
    // Throws std::overflow_error outside the range.
    static Currency fromWhole(std::int64_t units);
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

    // Sums and differences that leave the range throw std::overflow_error ("kwota poza
    // zakresem"), which the guards of the storage and the windows turn into a failure with
    // a message; they never wrap round to an amount of the other sign.
    Currency operator-() const { return Currency() - *this; }
    friend Currency operator+(Currency a, Currency b)
    {
        if (__builtin_add_overflow(a.m_raw, b.m_raw, &a.m_raw))
            outOfRange();
        return a;
    }
    friend Currency operator-(Currency a, Currency b)
    {
        if (__builtin_sub_overflow(a.m_raw, b.m_raw, &a.m_raw))
            outOfRange();
        return a;
    }
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    // Product with a quantity or factor, rounded to four places half to even.
    // Throws std::overflow_error when the product leaves the range (as rounded() does
    // next to the limits).
    Currency times(const Decimal &factor) const;

    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    [[noreturn]] static void outOfRange();
    std::int64_t m_raw = 0;
};
