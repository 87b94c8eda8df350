/*
 * Computes a position's price limit by choosing a per-piece product or a per-period product,
 * capping it at MaxLimit in most branches and doubling it for both sides. The refund takes the
 * given percentage of both the gross amount and the limit and keeps the smaller.
 */
#include "orders/pozycjakwoty.h"
#include "platform/value/amount.h"
#include <stdexcept>

Currency pozycjaKwoty::LimitCenowy(const DaneLimitu &d)
{
    const Currency M = d.MaxLimit;
    const Decimal Q(d.Ilosc);

    // The period formula: one unit limit per started period of the allowance; without an
    // allowance the whole quantity is one period.
    auto okresowy = [&]() {
        Decimal dzielnik;
        if (d.IloscSztuk.isZero()) {
            // With no allowance the divisor is Q+1, so for Q=5 the quotient 4/6 is 0 and the
            // factor is 1: one period.
            dzielnik = Q + Decimal(1);
        } else {
            dzielnik = d.IloscSztuk.rounded(0);
        }
        const auto licznik = (Q - Decimal(1)).toInt64();
        const auto mianownik = dzielnik.toInt64();
        // An allowance that rounds to zero pieces, such as 0.4, leaves no divisor and throws; so
        // does a value that toInt64 cannot return.
        if (!licznik || !mianownik || *mianownik == 0)
            throw std::domain_error("liczba sztuk w okresie nie daje pełnej sztuki");
        // Truncating division counts started periods. With 3 pieces per period, Q=7 gives 6/3=2,
        // so the factor is 3; Q=6 gives 5/3=1, so the factor is 2.
        const std::int64_t czynnik = 1 + *licznik / *mianownik;
        const Currency P = d.LimitCeny.times(Decimal(czynnik));
        return P > M ? M : P;
    };
    auto sztukowy = [&]() { return d.LimitCeny.times(Q); };

    Currency limit;
    // With the quantity check, the per-piece limit is capped at M, a non-monthly item takes M
    // outright, a card issue with the period flag takes M, and any other case uses the period
    // formula. Without the check, the per-piece product is not capped.
    if (d.SprawdzajLimitIlosciowy) {
        if (d.CenaJednostkowa) {
            const Currency QL = sztukowy();
            limit = QL > M ? M : QL;
        } else if (!d.ZaopatrzenieComiesieczne) {
            limit = M;
        } else if (d.KartaVivedizirade && d.WyzLimCenNaPodstOkrZaop) {
            limit = M;
        } else {
            limit = okresowy();
        }
    } else {
        limit = d.CenaJednostkowa ? sztukowy() : okresowy();
    }
    // The doubling comes after capping, so a two-sided position can reach 2×M.
    if (d.WymaganeUmiejscowienie && d.ObieStrony)
        limit = limit.times(Decimal(2));
    return limit;
}

Currency pozycjaKwoty::KwotaProcentu(Currency kwota, const Decimal &procent)
{
    // divide returns an empty result when it cannot compute the quotient, which is reported as out
    // of range.
    const auto udzial = Decimal::divide(kwota.toDecimal() * procent, Decimal(100));
    if (!udzial)
        throw std::overflow_error("kwota poza zakresem");
    return amount::fromDecimal(udzial->rounded(2));
}

Currency pozycjaKwoty::Refundacja(Currency brutto, const Decimal &procent, Currency limitCenowy)
{
    const Currency zBrutto = KwotaProcentu(brutto, procent);
    const Currency zLimitu = KwotaProcentu(limitCenowy, procent);
    // Both shares are rounded before they are compared.
    return zLimitu < zBrutto ? zLimitu : zBrutto;
}
