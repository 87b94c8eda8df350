/*
 * Implements exact decimal arithmetic on a signed 128-bit mantissa and a scale of decimal places,
 * with overflow checked at each step. Parsing, rounding and formatting work directly on the
 * mantissa. Addition and multiplication first form the exact result as a 256-bit magnitude (U256);
 * fromWide then drops trailing places, rounding half to even, until the scale is at most MaxScale
 * and the magnitude fits 127 bits. Division is 128-bit long division, one digit at a time.
 * Magnitudes are handled unsigned and the sign is applied last through magnitude and withSign.
 */
#include "platform/value/decimal.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// Bound on every magnitude the checks here allow, so both a mantissa and its negation fit in i128.
constexpr u128 kMaxMagnitude = (~u128(0)) >> 1;  // largest |mantissa|: 2^127 - 1

// 10^k for k in 0..38 (10^38 still fits an unsigned 128-bit number).
u128 pow10u(int k)
{
    // Plain repeated multiplication. The guards in divPow10Rounded, mulPow10 and divide keep k at
    // most 38, so p never wraps, since 10^38 < 2^128.
    u128 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

u128 magnitude(i128 v)
{
    // Negates in unsigned arithmetic, which wraps modulo 2^128 instead of overflowing; for
    // example, v = -5 gives 5.
    return v < 0 ? u128(0) - u128(v) : u128(v);
}

i128 withSign(u128 mag, bool negative)
{
    // mag must be at most kMaxMagnitude for the conversion to i128 to keep its value.
    return negative ? -i128(mag) : i128(mag);
}

// Rounding decision from the dropped part: `cmpHalf` is <0, 0, >0 as the dropped part is
// below, exactly at or above one half of the last kept unit.
bool roundsUp(int cmpHalf, bool lastKeptOdd, bool awayFromZero)
{
    if (cmpHalf > 0)
        return true;
    if (cmpHalf < 0)
        return false;
    // On an exact tie it rounds up when away-from-zero is asked or when the last kept digit is
    // odd, which lands on the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return awayFromZero || lastKeptOdd;
}

// mag / 10^k rounded; k may exceed 38 (the result is then 0 or 1 by the half rule).
u128 divPow10Rounded(u128 mag, int k, bool awayFromZero)
{
    if (k <= 0)
        return mag;
    if (k > 38)
        return 0;  // mag < 2^128 < 10^39 / 2, always below one half
    // For example, mag 2345 with k 1 gives q 234, r 5 and half 5. That is a tie with q even, so
    // the result is 234, or 235 with awayFromZero; r 6 would give 235 either way.
    const u128 p = pow10u(k);
    const u128 q = mag / p;
    const u128 r = mag % p;
    const u128 half = p / 2;  // p is even for k >= 1
    const int cmp = r < half ? -1 : (r > half ? 1 : 0);
    return roundsUp(cmp, (q & 1) != 0, awayFromZero) ? q + 1 : q;
}

bool mulPow10(u128 mag, int k, u128 &out)
{
    // A scale-up beyond 10^38 fits only for a zero magnitude.
    if (k > 38)
        return mag == 0 ? (out = 0, true) : false;
    const u128 p = pow10u(k);
    // Tests mag * p <= kMaxMagnitude by division before multiplying, so a wrapping product is
    // never formed. A false result tells the caller the value is out of range.
    if (mag != 0 && p > kMaxMagnitude / mag)
        return false;
    out = mag * p;
    return out <= kMaxMagnitude;
}

// A 256-bit unsigned number as four 64-bit limbs, least significant first; only what the
// product needs: multiply two 128-bit magnitudes and divide by ten.
struct U256 {
    // Limb 0 holds bits 0-63 and limb 3 holds bits 192-255.
    std::array<std::uint64_t, 4> limb{};

    static U256 product(u128 a, u128 b)
    {
        // Schoolbook multiplication on 64-bit halves. A partial product of two halves plus one
        // limb plus a carry is at most 2^128 - 1, so u128 holds it without loss.
        const std::uint64_t a0 = std::uint64_t(a), a1 = std::uint64_t(a >> 64);
        const std::uint64_t b0 = std::uint64_t(b), b1 = std::uint64_t(b >> 64);
        U256 r;
        const std::uint64_t as[2] = {a0, a1};
        const std::uint64_t bs[2] = {b0, b1};
        for (int i = 0; i < 2; ++i) {
            u128 carry = 0;
            for (int j = 0; j < 2; ++j) {
                const u128 cur = u128(as[i]) * bs[j] + r.limb[std::size_t(i + j)] + carry;
                r.limb[std::size_t(i + j)] = std::uint64_t(cur);
                carry = cur >> 64;
            }
            // Carries the row's overflow into the higher limbs. Two 128-bit factors give at most
            // 256 bits, so nothing is lost past limb 3.
            int k = i + 2;
            while (carry != 0 && k < 4) {
                const u128 cur = u128(r.limb[std::size_t(k)]) + carry;
                r.limb[std::size_t(k)] = std::uint64_t(cur);
                carry = cur >> 64;
                ++k;
            }
        }
        return r;
    }

    bool fitsMagnitude() const
    {
        // True when the value is below 2^127, which means it is at most kMaxMagnitude.
        return limb[3] == 0 && limb[2] == 0 && (limb[1] >> 63) == 0;
    }

    static U256 sum(const U256 &a, const U256 &b)
    {
        U256 r;
        u128 carry = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const u128 cur = u128(a.limb[i]) + b.limb[i] + carry;
            r.limb[i] = std::uint64_t(cur);
            carry = cur >> 64;
        }
        return r;  // operands stay far below 2^255, no carry out
    }

    // a - b for a >= b.
    static U256 difference(const U256 &a, const U256 &b)
    {
        U256 r;
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint64_t bi = b.limb[i] + borrow;
            // bi wraps to 0 when b's limb is all ones and a borrow is pending. The second test
            // catches that case, where the amount to subtract was really 2^64.
            const bool under = a.limb[i] < bi || (borrow != 0 && bi == 0);
            r.limb[i] = a.limb[i] - bi;
            borrow = under ? 1 : 0;
        }
        return r;
    }

    static bool less(const U256 &a, const U256 &b)
    {
        // Compares from the most significant limb down; equal values give false.
        for (int i = 3; i >= 0; --i) {
            if (a.limb[std::size_t(i)] != b.limb[std::size_t(i)])
                return a.limb[std::size_t(i)] < b.limb[std::size_t(i)];
        }
        return false;
    }

    u128 low128() const { return (u128(limb[1]) << 64) | limb[0]; }

    // Divides by ten in place and gives the remainder digit.
    int divideBy10()
    {
        // Long division from the top limb. rem stays below 10, so rem shifted by 64 bits plus a
        // limb fits in u128.
        u128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            const u128 cur = (rem << 64) | limb[std::size_t(i)];
            limb[std::size_t(i)] = std::uint64_t(cur / 10);
            rem = cur % 10;
        }
        return int(rem);
    }
};

// Brings an exact 256-bit magnitude at scale `s` into a Decimal: places beyond MaxScale,
// or beyond what the 128-bit mantissa holds, are dropped with rounding half to even.
std::optional<Decimal> fromWide(U256 p, int s, bool negative)
{
    // lastDropped is the most recently removed digit, which is the most significant one dropped so
    // far, or -1 when none was dropped. sticky records whether any less significant dropped digit
    // was non-zero, so a final 5 counts as a true tie only when everything below it was zero.
    int lastDropped = -1;
    bool sticky = false;
    // Digits are dropped only while a fractional place is left. A whole part too wide for 127 bits
    // cannot be shortened and fails just below.
    while (s > 0 && (s > Decimal::MaxScale || !p.fitsMagnitude())) {
        if (lastDropped > 0)
            sticky = true;
        lastDropped = p.divideBy10();
        --s;
    }
    if (!p.fitsMagnitude())
        return std::nullopt;
    u128 mag = p.low128();
    if (lastDropped >= 0) {
        // For example, max + (-0.5) is exactly 10*max - 5 at scale 1, which is too wide. One
        // digit, 5, is dropped with nothing below it: a tie, and the kept ...726 is even, so it
        // stays.
        const int cmp = lastDropped < 5 ? -1 : (lastDropped > 5 || sticky ? 1 : 0);
        if (roundsUp(cmp, (mag & 1) != 0, false))
            ++mag;
        // Rounding up can push the magnitude one past the bound.
        if (mag > kMaxMagnitude)
            return std::nullopt;
    }
    // s is at most MaxScale here, so fromParts stores the value unchanged.
    return Decimal::fromParts(withSign(mag, negative), s);
}

std::optional<Decimal> checkedAdd(const Decimal &a, const Decimal &b)
{
    // Exact sum at the finer scale (at most 2^127 * 10^28 each, well inside 256 bits).
    const int s = std::max(a.scale(), b.scale());
    // Aligns both magnitudes to scale s by multiplying by 10^(s - scale); in 1.05 + 2.1, the 21
    // becomes 210 at scale 2.
    const U256 x = U256::product(magnitude(a.mantissa()), pow10u(s - a.scale()));
    const U256 y = U256::product(magnitude(b.mantissa()), pow10u(s - b.scale()));
    const bool na = a.mantissa() < 0, nb = b.mantissa() < 0;
    // With equal signs the magnitudes add. With opposite signs the smaller is subtracted from the
    // larger and the larger's sign is kept, so the 256-bit difference is never negative.
    if (na == nb)
        return fromWide(U256::sum(x, y), s, na);
    if (U256::less(x, y))
        return fromWide(U256::difference(y, x), s, nb);
    return fromWide(U256::difference(x, y), s, na);
}

std::optional<Decimal> checkedMul(const Decimal &a, const Decimal &b)
{
    // The sign is the exclusive or of the operand signs. The exact product's scale is the sum of
    // the two scales, which fromWide brings back down to MaxScale.
    const bool negative = (a.mantissa() < 0) != (b.mantissa() < 0);
    return fromWide(U256::product(magnitude(a.mantissa()), magnitude(b.mantissa())),
                    a.scale() + b.scale(), negative);
}

}  // namespace

// A whole number has scale 0, and every int64 fits in the mantissa.
Decimal::Decimal(std::int64_t whole) : m_mantissa(whole), m_scale(0) {}

Decimal Decimal::fromParts(__int128 mantissa, int scale)
{
    Decimal d;
    // A negative scale means mantissa * 10^(-scale), stored at scale 0; fromParts(12, -2) gives
    // 1200.
    if (scale < 0) {
        u128 mag;
        if (!mulPow10(magnitude(mantissa), -scale, mag))
            throw std::overflow_error("Decimal out of range");
        d.m_mantissa = withSign(mag, mantissa < 0);
        d.m_scale = 0;
        return d;
    }
    d.m_mantissa = mantissa;
    d.m_scale = scale;
    // Finer scales are rounded half to even down to MaxScale.
    if (scale > MaxScale)
        return d.rounded(MaxScale);
    return d;
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    bool negative = false;
    // Only a single leading '-' is accepted. '+', spaces and grouping characters reach the digit
    // check and fail there.
    if (i < n && text.at(i) == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    u128 mag = 0;
    int scale = 0;
    int digits = 0;
    bool inFraction = false;
    int firstDropped = -1;  // first fraction digit beyond MaxScale
    bool stickyDropped = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            if (inFraction)
                return std::nullopt;
            inFraction = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        ++digits;
        // Digits past the 28th fraction place are not added. The first of them is kept for
        // rounding, and any later non-zero digit marks the tail as above a tie. So ...2 followed
        // by 50001 rounds up even though the kept digit is even.
        if (inFraction && scale == MaxScale) {
            if (firstDropped < 0)
                firstDropped = digit;
            else if (digit != 0)
                stickyDropped = true;
            continue;
        }
        // Rejects the digit when mag * 10 + digit would exceed kMaxMagnitude; written as a
        // division, the test cannot overflow itself.
        if (mag > (kMaxMagnitude - u128(digit)) / 10)
            return std::nullopt;
        mag = mag * 10 + u128(digit);
        if (inFraction)
            ++scale;
    }
    // Texts with no digit at all, such as "", "-", "." or "-.", are rejected here.
    if (digits == 0)
        return std::nullopt;
    if (firstDropped >= 0) {
        // As in fromWide: a first dropped digit below 5 rounds down; above 5, or 5 with a non-zero
        // tail, rounds up; an exact 5 goes to the even kept digit.
        const int cmp = firstDropped < 5 ? -1 : (firstDropped > 5 || stickyDropped ? 1 : 0);
        if (roundsUp(cmp, (mag & 1) != 0, false))
            ++mag;
        if (mag > kMaxMagnitude)
            return std::nullopt;
    }
    return fromParts(withSign(mag, negative), scale);
}

Decimal Decimal::rounded(int places, bool awayFromZero) const
{
    // Negative places count as zero. A value that already has no more places than asked is
    // returned unchanged, scale included, so 1.25 rounded to 4 places stays 1.25.
    places = std::max(places, 0);
    if (places >= m_scale)
        return *this;
    Decimal d;
    // Rounds the magnitude and then reapplies the sign, so negatives mirror positives: -2.345 at 2
    // places gives -2.34, or -2.35 away from zero.
    d.m_mantissa = withSign(divPow10Rounded(magnitude(m_mantissa), m_scale - places, awayFromZero),
                            m_mantissa < 0);
    d.m_scale = places;
    return d;
}

Decimal Decimal::truncated(int places) const
{
    places = std::max(places, 0);
    if (places >= m_scale)
        return *this;
    Decimal d;
    // Signed division in C++ truncates toward zero, so -2.349 at 2 places gives -2349 / 10 = -234,
    // which is -2.34.
    d.m_mantissa = m_mantissa / i128(pow10u(m_scale - places));
    d.m_scale = places;
    return d;
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Strips factors of ten while a fractional place remains. Zero at any scale ends at scale 0,
    // and 100 keeps its zeros because its scale is already 0.
    while (d.m_scale > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scale;
    }
    return d;
}

Decimal Decimal::abs() const
{
    return m_mantissa < 0 ? -*this : *this;
}

QString Decimal::toString() const
{
    // Builds the digits of the magnitude, least significant first; the do-while emits a single 0
    // for zero.
    u128 mag = magnitude(m_mantissa);
    QByteArray digits;
    do {
        digits.prepend(char('0' + int(mag % 10)));
        mag /= 10;
    } while (mag != 0);
    // Pads with leading zeros until at least one digit sits before the point: mantissa 5 at scale
    // 3 becomes 0005, then 0.005.
    while (digits.size() <= m_scale)
        digits.prepend('0');
    if (m_scale > 0)
        digits.insert(digits.size() - m_scale, '.');
    if (m_mantissa < 0)
        digits.prepend('-');
    return QString::fromLatin1(digits);
}

QString Decimal::toFixed(int places, QChar separator) const
{
    places = std::clamp(places, 0, MaxScale);
    // rounded never adds places, so any shortfall is padded with zeros: 12.5 at 2 places stays
    // 12.5 and then becomes 12.50. The separator is swapped only after padding, because toString
    // always writes '.'.
    Decimal r = rounded(places);
    QString s = r.toString();
    if (places > 0) {
        // A whole-number result has no point yet, so one is appended before the zeros.
        if (r.m_scale == 0)
            s += QLatin1Char('.');
        s += QString(places - r.m_scale, QLatin1Char('0'));
        s.replace(QLatin1Char('.'), separator);
    }
    return s;
}

std::optional<std::int64_t> Decimal::toInt64() const
{
    const i128 whole = truncated(0).m_mantissa;
    if (whole < std::numeric_limits<std::int64_t>::min() || whole > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return std::int64_t(whole);
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    d.m_mantissa = -m_mantissa;  // |mantissa| <= 2^127 - 1, so negation cannot overflow
    return d;
}

std::optional<Decimal> Decimal::add(const Decimal &a, const Decimal &b)
{
    return checkedAdd(a, b);
}

std::optional<Decimal> Decimal::multiply(const Decimal &a, const Decimal &b)
{
    return checkedMul(a, b);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (auto r = checkedAdd(a, b))
        return *r;
    throw std::overflow_error("Decimal addition out of range");
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    if (auto r = checkedMul(a, b))
        return *r;
    throw std::overflow_error("Decimal multiplication out of range");
}

std::optional<Decimal> Decimal::divide(const Decimal &a, const Decimal &b, int places)
{
    // A zero divisor fails before any division is tried.
    if (b.m_mantissa == 0)
        return std::nullopt;
    places = std::clamp(places, 0, MaxScale);
    const bool negative = (a.m_mantissa < 0) != (b.m_mantissa < 0);
    const u128 num = magnitude(a.m_mantissa);
    const u128 den = magnitude(b.m_mantissa);
    // num / den is the result at scale `cs`; digits are added by long division up to
    // `places` (or as many as fit), then the remainder decides the rounding.
    int cs = a.m_scale - b.m_scale;
    if (cs > places) {
        // Fewer places than the quotient carries: round q / 10^k, the remainder of the
        // first division only breaking ties.
        const int k = cs - places;
        // Trace for 1.51 / 3 at 0 places: num 151, den 3, cs 2, k 2, q1 50 with a remainder, p
        // 100, q 0, t 50 = half. The remainder makes it above the tie, so the result is 1.
        const u128 q1 = num / den;
        const bool rest = num % den != 0;
        u128 mag;
        // Beyond 10^38 the quotient is below half a unit, so the result is 0.
        if (k > 38) {
            mag = 0;
        } else {
            const u128 p = pow10u(k);
            const u128 q = q1 / p;
            const u128 t = q1 % p;
            const u128 half = p / 2;
            const int cmp = t < half ? -1 : (t > half ? 1 : (rest ? 1 : 0));
            mag = roundsUp(cmp, (q & 1) != 0, false) ? q + 1 : q;
        }
        // normalized removes trailing zeros, so 1/4 at 28 places reads 0.25.
        return fromParts(withSign(mag, negative), places).normalized();
    }
    // Here the integer quotient has scale cs <= places, and each pass brings down one more digit.
    // For 2 / 3 at 4 places: q 0, r 2, then the digits 6, 6, 6, 6 with r 2 left.
    u128 q = num / den;
    u128 r = num % den;
    while (cs < places) {
        if (r > (~u128(0)) / 10)
            break;  // the divisor is too wide for another digit
        const u128 r10 = r * 10;
        const u128 digit = r10 / den;
        if (q > (kMaxMagnitude - digit) / 10)
            break;  // no room for another place
        q = q * 10 + digit;
        r = r10 % den;
        ++cs;
    }
    // This happens only when b has more places than a and scaling up stopped early; for max / 0.1,
    // cs starts at -1 and the first digit already overflows.
    if (cs < 0)
        return std::nullopt;  // the whole part alone does not fit
    // r < den <= 2^127, so 2r fits.
    const u128 twice = r * 2;
    // Continuing 2 / 3: twice is 4, which is more than 3, so the remainder is above half and 6666
    // becomes 6667.
    const int cmp = twice < den ? -1 : (twice > den ? 1 : 0);
    if (roundsUp(cmp, (q & 1) != 0, false))
        ++q;
    if (q > kMaxMagnitude)
        return std::nullopt;
    return fromParts(withSign(q, negative), cs).normalized();
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    const int sa = a.m_mantissa < 0 ? -1 : (a.m_mantissa > 0 ? 1 : 0);
    const int sb = b.m_mantissa < 0 ? -1 : (b.m_mantissa > 0 ? 1 : 0);
    if (sa != sb)
        return sa <=> sb;
    // Opposite signs decide at once, and two zeros are equal whatever their scales.
    if (sa == 0)
        return std::strong_ordering::equal;
    // Same sign: compare magnitudes at the finer scale. A side that overflows when scaled
    // is the larger in magnitude.
    const int s = std::max(a.m_scale, b.m_scale);
    u128 ma = 0, mb = 0;
    const bool okA = mulPow10(magnitude(a.m_mantissa), s - a.m_scale, ma);
    const bool okB = mulPow10(magnitude(b.m_mantissa), s - b.m_scale, mb);
    std::strong_ordering magOrder = std::strong_ordering::equal;
    if (!okA && okB)
        magOrder = std::strong_ordering::greater;
    else if (okA && !okB)
        magOrder = std::strong_ordering::less;
    else if (okA && okB)
        magOrder = ma <=> mb;
    if (sa > 0)
        return magOrder;
    // For negatives the larger magnitude is the smaller value, so the magnitude order is reversed:
    // -2 < -1.99.
    return 0 <=> magOrder;
}
