#pragma once
// The money arithmetic of one order position on plain values: its price limit and the
// refund the payer allows. Amounts stay exact (Currency/Decimal); the refund is rounded
// to whole grosze with halves to even, the price limit is not rounded.
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include <cstdint>

class pozycjaKwoty {
public:
    // What the price limit of a position depends on.
    struct DaneLimitu {
        Currency LimitCeny;                 // the item's limit per unit
        Decimal IloscSztuk;                 // pieces allowed per period
        bool CenaJednostkowa = false;       // the item is priced per piece
        bool ZaopatrzenieComiesieczne = false;  // monthly supply item
        bool WymaganeUmiejscowienie = false;    // the item requires a side
        std::int32_t Ilosc = 0;             // the position's quantity
        bool ObieStrony = false;            // the position is for both sides
        bool KartaVivedizirade = false;     // issued on a supply card
        Currency MaxLimit;                  // the item's own limit for the supply period
        bool SprawdzajLimitIlosciowy = true;
        bool WyzLimCenNaPodstOkrZaop = false;
    };

    // The price limit of the position. Throws std::domain_error when the allowance per
    // period rounds to no whole piece (the period count has no divisor) and
    // std::overflow_error when an amount leaves the Currency range.
    static Currency LimitCenowy(const DaneLimitu &d);

    // Round(kwota x procent / 100, 2), halves to even, computed exactly.
    static Currency KwotaProcentu(Currency kwota, const Decimal &procent);

    // The refund of a position: the gross share, lowered to the limit share when that
    // is smaller.
    static Currency Refundacja(Currency brutto, const Decimal &procent, Currency limitCenowy);
};
