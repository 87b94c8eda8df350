#pragma once
// Exact decimal number: a signed 128-bit integer mantissa and a scale of 0 to 28
// decimal places. Amounts, prices and quantities never pass through binary floating
// point; every rounding is explicit.
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class Decimal {
public:
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;
    Decimal(std::int64_t whole);  // NOLINT: whole numbers convert freely
    static Decimal fromParts(__int128 mantissa, int scale);

    // Plain text with '.' as separator and an optional leading '-' (no grouping):
    // "12", "-0.50", ".5". Anything else gives nullopt.
    static std::optional<Decimal> parse(const QString &text);

    __int128 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }

    // Rounds to the given number of places: halves to even (banker's), or halves
    // away from zero when awayFromZero is set.
    Decimal rounded(int places, bool awayFromZero = false) const;
    Decimal truncated(int places) const;  // towards zero
    Decimal normalized() const;            // trailing zeros of the fraction removed
    Decimal abs() const;

    // "-1234.5" style text: '.' separator, no grouping, trailing zeros kept as stored.
    QString toString() const;
    // The same with the given separator and exactly `places` decimals (rounded half even),
    // e.g. toFixed(2, ',') gives "12,50".
    QString toFixed(int places, QChar separator = QLatin1Char('.')) const;

    // Whole part (truncated towards zero); fails (nullopt) when it does not fit.
    std::optional<std::int64_t> toInt64() const;
    double toDouble() const;  // for display-only or statistical use, never for money

    Decimal operator-() const;
    // The operators throw std::overflow_error when the result does not fit even after
    // giving up decimal places; add and multiply report that as nullopt instead.
    static std::optional<Decimal> add(const Decimal &a, const Decimal &b);
    static std::optional<Decimal> multiply(const Decimal &a, const Decimal &b);
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    // Division keeps up to MaxScale places (rounded half even); division by zero gives nullopt.
    static std::optional<Decimal> divide(const Decimal &a, const Decimal &b, int places = MaxScale);

    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return (a <=> b) == 0; }

private:
    __int128 m_mantissa = 0;
    int m_scale = 0;
};
