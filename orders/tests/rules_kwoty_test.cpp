/*
 * These tests exercise the amount functions of pozycjaKwoty without a database: Refundacja, the
 * refunded share of a position, and LimitCenowy, the price limit chosen from a DaneLimitu by its
 * flags. Amounts and numbers come from the c and d helpers, and each case is traced by its inputs
 * or its name.
 */
#include "orders/pozycjakwoty.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Both helpers dereference the parse result, so the literal must parse.
Currency c(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

Decimal d(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

TEST(RulesKwoty, RefundacjaIsTheSmallerShareRoundedHalfToEven)
{
    // The refund is the percentage of the lower of brutto and limit, rounded half to even: 150 at
    // 70 % with limit 120 gives 84, 5.125 becomes 5.12, 5.175 becomes 5.18, and a zero limit gives
    // 0.
    struct Case {
        const char *brutto;
        const char *procent;
        const char *limit;
        const char *refundacja;
    } cases[] = {
        {"150.00", "70", "1000.00", "105.00"},
        {"150.00", "70", "120.00", "84.00"},
        {"200.00", "70", "150.00", "105.00"},
        {"10.25", "50", "1000.00", "5.12"},  // 5.125 halves to even
        {"10.35", "50", "1000.00", "5.18"},  // 5.175 halves to even
        {"100.00", "100", "80.00", "80.00"},
        {"100.00", "0", "80.00", "0.00"},
        {"100.00", "70", "0", "0.00"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.brutto) + " at " + k.procent + " limit " + k.limit);
        EXPECT_EQ(pozycjaKwoty::Refundacja(c(k.brutto), d(k.procent), c(k.limit)), c(k.refundacja));
    }
}

TEST(RulesKwoty, LimitCenowyByFlagsAndQuantityCheck)
{
    using D = pozycjaKwoty::DaneLimitu;
    auto item = [](const char *limitCeny, const char *sztuk, bool perPiece, bool monthly) {
        D x;
        x.LimitCeny = c(limitCeny);
        x.IloscSztuk = d(sztuk);
        x.CenaJednostkowa = perPiece;
        x.ZaopatrzenieComiesieczne = monthly;
        return x;
    };
    struct Case {
        const char *name;
        D dane;
        const char *limit;
    };
    // Each block edits one DaneLimitu and pushes copies, so a later edit leaves the cases already
    // pushed as they were.
    std::vector<Case> cases;
    {
        D x = item("100", "2", false, false);
        x.Ilosc = 5, x.MaxLimit = c("500"), x.SprawdzajLimitIlosciowy = false;
        cases.push_back({"period formula 1 + 4 \\ 2", x, "300"});
        x.MaxLimit = c("200");
        cases.push_back({"period formula capped", x, "200"});
        x.SprawdzajLimitIlosciowy = true;
        cases.push_back({"check on, plain item: the highest limit", x, "200"});
    }
    {
        D x = item("100", "0", false, false);
        x.Ilosc = 9, x.MaxLimit = c("500"), x.SprawdzajLimitIlosciowy = false;
        // Zero pieces per period count as one period, so the result is 100 whatever the quantity.
        cases.push_back({"no allowance: one period", x, "100"});
    }
    {
        D x = item("10", "1", true, false);
        // Per piece, 10 × 7 = 70, and this is capped to 50 only with the check on.
        x.Ilosc = 7, x.MaxLimit = c("50"), x.SprawdzajLimitIlosciowy = false;
        cases.push_back({"per piece, check off: no cap", x, "70"});
        x.SprawdzajLimitIlosciowy = true;
        cases.push_back({"per piece, check on: capped", x, "50"});
    }
    {
        D x = item("40", "1", false, true);
        x.Ilosc = 2, x.MaxLimit = c("120"), x.SprawdzajLimitIlosciowy = true;
        cases.push_back({"monthly: period formula", x, "80"});
        x.KartaVivedizirade = true, x.WyzLimCenNaPodstOkrZaop = true;
        cases.push_back({"monthly on a card with the period setting", x, "120"});
    }
    {
        D x = item("100", "1", false, false);
        x.Ilosc = 2, x.MaxLimit = c("150"), x.SprawdzajLimitIlosciowy = true;
        // Both sides double the cap of 150 to 300, but only for an item that requires a side.
        x.WymaganeUmiejscowienie = true, x.ObieStrony = true;
        cases.push_back({"both sides doubled", x, "300"});
        x.WymaganeUmiejscowienie = false;
        cases.push_back({"both sides without a required side", x, "150"});
    }
    {
        D x = item("123.45", "1", false, false);
        // A MaxLimit with four decimals comes back unrounded.
        x.Ilosc = 1, x.MaxLimit = c("123.4567"), x.SprawdzajLimitIlosciowy = true;
        cases.push_back({"not rounded", x, "123.4567"});
    }
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(pozycjaKwoty::LimitCenowy(k.dane), c(k.limit));
    }
}

// Every combination of the flags, on figures that keep the three amounts apart: the
// per-piece amount 10 x 5 = 50, the period amount 10 x (1 + 4 \ 2) = 30 and the item's
// own limit 60, doubled for both sides of an item that requires a side.
TEST(RulesKwoty, LimitCenowyOverEveryCombinationOfItsFlags)
{
    // Seven flags give 128 combinations, each bit driving one flag.
    for (int bits = 0; bits < (1 << 7); ++bits) {
        pozycjaKwoty::DaneLimitu x;
        x.LimitCeny = c("10");
        x.IloscSztuk = d("2");
        x.Ilosc = 5;
        x.MaxLimit = c("60");
        x.SprawdzajLimitIlosciowy = bits & 1;
        x.CenaJednostkowa = bits & 2;
        x.ZaopatrzenieComiesieczne = bits & 4;
        x.KartaVivedizirade = bits & 8;
        x.WyzLimCenNaPodstOkrZaop = bits & 16;
        x.WymaganeUmiejscowienie = bits & 32;
        x.ObieStrony = bits & 64;
        SCOPED_TRACE(::testing::Message()
                     << "check " << x.SprawdzajLimitIlosciowy << " per piece " << x.CenaJednostkowa << " monthly "
                     << x.ZaopatrzenieComiesieczne << " card " << x.KartaVivedizirade << " period setting "
                     << x.WyzLimCenNaPodstOkrZaop << " side required " << x.WymaganeUmiejscowienie << " both sides "
                     << x.ObieStrony);
        // A per-piece item counts its pieces; with the quantity check on, an item that is
        // not a monthly supply, or a monthly one on a card under the period setting, may
        // reach its own limit; everything else counts started periods.
        const char *amount = "30";
        if (x.CenaJednostkowa)
            amount = "50";
        else if (x.SprawdzajLimitIlosciowy
                 && (!x.ZaopatrzenieComiesieczne || (x.KartaVivedizirade && x.WyzLimCenNaPodstOkrZaop)))
            amount = "60";
        Currency expected = c(amount);
        // Doubling applies after the amount is chosen, so a per-piece item on both required sides
        // expects 100.
        if (x.WymaganeUmiejscowienie && x.ObieStrony)
            expected = expected.times(Decimal(2));
        EXPECT_EQ(pozycjaKwoty::LimitCenowy(x), expected);
    }
}

TEST(RulesKwoty, LimitCenowyFailsWhenTheAllowanceRoundsToNoPiece)
{
    pozycjaKwoty::DaneLimitu x;
    x.LimitCeny = c("10");
    // An allowance of 0.5 pieces rounds to none; unlike an allowance of 0, which counts as one
    // period, this is expected to throw std::domain_error.
    x.IloscSztuk = d("0.5");
    x.Ilosc = 3;
    x.MaxLimit = c("100");
    x.SprawdzajLimitIlosciowy = false;
    EXPECT_THROW(pozycjaKwoty::LimitCenowy(x), std::domain_error);
}

}  // namespace
