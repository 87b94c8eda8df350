/*
 * Checks wniosekRules' per-code quantity and refund limits against the RulesDb fixture, which
 * stores catalogue items through addItem and earlier orders through addStored before order() wraps
 * a list of Poz values in a wniosekProps. Each test runs a table of cases under SCOPED_TRACE and
 * builds a fresh order for every case. It then compares the boolean result with the out-parameters
 * the rule fills: a code and message, a list of offending codes, or the allowed refund sum. Where
 * a test needs to see whether a rule clears its outputs or leaves them alone, they start as
 * "stare" or "bez zmian", and the rules differ in this.
 */
#include "orders/tests/rulesdb.h"
#include "orders/wniosekrules.h"
#include <gtest/gtest.h>

namespace orderstest {
namespace {

// The empty subclass gives these tests their own suite name while reusing RulesDb's database
// setup.
class RulesLimityTest : public RulesDb {};

// Builds a position for the per-side tests, where the side letters used are L, P, O and N. A
// period exists only when dlugosc is passed, and it then starts at "200905", so a call without
// dlugosc gives a position with neither a start nor a length.
Poz strona(const char *kod, int ilosc, const char *side, std::optional<int> dlugosc = std::nullopt)
{
    Poz p;
    p.kod = QString::fromLatin1(kod);
    p.ilosc = ilosc;
    p.strona = QString::fromLatin1(side);
    if (dlugosc) {
        p.od = QStringLiteral("200905");
        p.dlugosc = dlugosc;
    }
    return p;
}

// Middle part of the card-period message; each case puts "Dla przedmiotów o kodzie" and the code
// before it and the required month count after it, so only those two pieces vary between cases.
const QString kZaMalo = QStringLiteral(" okres obowiązywania powinien obejmować tyle miesięcy ile wynika z sumarycznej "
                                       "liczby sztuk. \r\nW danym przypadku okres vivedizirade nie może być inny jak ");

// On a card (rodzaj "K") the quantities of a code are summed per side and turned into a required
// month count that the positions' period must match. M1 with 2 + 2 on side L needs 4 months, not
// the 3 given, and R1 (unit R) needs 4 as well. M3 with okres 3 needs (2 + 1) × 3 = 9. Both sides
// (O) halve the sum, so 4 pieces need 2 months, which fails with 1 and passes with 2.
TEST_F(RulesLimityTest, PoprawneLimityIlosciowePerSideOnASupplyCard)
{
    addItem({.kod = QStringLiteral("M1")});
    addItem({.kod = QStringLiteral("R1"), .jednostka = QStringLiteral("R")});
    addItem({.kod = QStringLiteral("M3"), .okres = 3});
    addItem({.kod = QStringLiteral("NAP"), .typ = QStringLiteral("N")});
    addItem({.kod = QStringLiteral("ZERO"), .iloscSztuk = QStringLiteral("0")});
    // rodzaj goes to setRodzaj. kod is the code the rule reports back, and it is written even on a
    // pass: with one M1 and one M3 position it ends as "M3", the later one. The "Z" order and the
    // card without positions leave it empty.
    struct Case {
        const char *name;
        const char *rodzaj;
        std::vector<Poz> pozycje;
        bool result;
        QString msg;
        QString kod;
    } cases[] = {
        {"two left positions over three months", "K", {strona("M1", 2, "L", 3), strona("M1", 2, "L", 3)}, false,
         QStringLiteral("Dla przedmiotów o kodzie M1") + kZaMalo + QStringLiteral("4 miesiąc(e)."), "M1"},
        {"unit R does not multiply", "K", {strona("R1", 2, "L", 3), strona("R1", 2, "L", 3)}, false,
         QStringLiteral("Dla przedmiotów o kodzie R1") + kZaMalo + QStringLiteral("4 miesiąc(e)."), "R1"},
        {"unit M multiplies by okres", "K", {strona("M3", 2, "P", 1), strona("M3", 1, "P", 1)}, false,
         QStringLiteral("Dla przedmiotów o kodzie M3") + kZaMalo + QStringLiteral("9 miesiąc(e)."), "M3"},
        {"both sides split in halves", "K", {strona("M1", 2, "O", 1), strona("M1", 2, "O", 1)}, false,
         QStringLiteral("Dla przedmiotów o kodzie M1") + kZaMalo + QStringLiteral("2 miesiąc(e)."), "M1"},
        {"fits the period", "K", {strona("M1", 2, "O", 2), strona("M1", 2, "O", 2)}, true, {}, "M1"},
        {"one position per code", "K", {strona("M1", 5, "L", 1), strona("M3", 9, "L", 1)}, true, {}, "M3"},
        {"repair item", "K", {strona("NAP", 5, "L", 1), strona("NAP", 5, "L", 1)}, true, {}, "NAP"},
        {"no allowance", "K", {strona("ZERO", 5, "L", 1), strona("ZERO", 5, "L", 1)}, true, {}, "ZERO"},
        {"confirmed order", "Z", {strona("M1", 5, "L", 1), strona("M1", 5, "L", 1)}, true, {}, ""},
        {"card without positions", "K", {}, false, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = order(c.pozycje);
        w->setRodzaj(QString::fromLatin1(c.rodzaj));
        QString kod, msg;
        // kod and msg start empty in every iteration, so an expected empty value shows that the
        // rule did not write that output.
        EXPECT_EQ(wniosekRules::PoprawneLimityIlosciowe(*w, kod, msg), c.result);
        EXPECT_EQ(msg, c.msg);
        EXPECT_EQ(kod, c.kod);
    }
}

// The sum per code and side must stay within iloscSztuk. With S2's allowance of 2, side L with 1 +
// 1 passes and side P with 3 fails, giving a single "code [waiting date]" entry. A both-sides (O)
// position counts half only where the item has wymaganeUmiejscowienie, so S3 gets 1 + 2 = 3 ≤ 3
// while B3 gets 2 + 4 = 6 > 3.
TEST_F(RulesLimityTest, PoprawneLimityIlosciPerSideGroup)
{
    addItem({.kod = QStringLiteral("S2"), .iloscSztuk = QStringLiteral("2"), .wymaganeUmiejscowienie = true});
    addItem({.kod = QStringLiteral("S3"), .iloscSztuk = QStringLiteral("3"), .wymaganeUmiejscowienie = true});
    addItem({.kod = QStringLiteral("B3"), .iloscSztuk = QStringLiteral("3")});
    addItem({.kod = QStringLiteral("BEZ"), .iloscSztuk = QStringLiteral("0")});
    addItem({.kod = QStringLiteral("S1"), .iloscSztuk = QStringLiteral("1"), .wymaganeUmiejscowienie = true});
    addItem({.kod = QStringLiteral("S5"), .iloscSztuk = QStringLiteral("5"), .wymaganeUmiejscowienie = true});
    const QDate k(2009, 11, 1);
    // z sets karencja to k unless told not to. The cases show which positions pick a code for
    // checking: only one that has a waiting period and is not typ "N". Once a code is picked, its
    // positions without a waiting period count too, so B3 gets 2 + 2 = 4 > 3.
    auto z = [&](Poz p, bool karencja = true) {
        if (karencja)
            p.karencja = k;
        return p;
    };
    struct Case {
        const char *name;
        std::vector<Poz> pozycje;
        bool result;
        QStringList lista;
    } cases[] = {
        {"right side over the limit, listed once",
         {z(strona("S2", 1, "L")), z(strona("S2", 1, "L")), z(strona("S2", 3, "P"))}, false, {"S2 [2009-11-01]"}},
        {"both sides counted half when a side is required", {z(strona("S3", 2, "O")), z(strona("S3", 4, "O"))}, true, {}},
        {"both sides counted whole otherwise", {z(strona("B3", 2, "O")), z(strona("B3", 4, "O"))}, false,
         {"B3 [2009-11-01]"}},
        {"a code is picked only by an item position with a waiting period",
         {z(strona("B3", 9, "N"), false), [&] { Poz p = z(strona("B3", 9, "N")); p.typ = QStringLiteral("N"); return p; }()},
         true, {}},
        {"once picked, every position of the code counts",
         {z(strona("B3", 2, "N"), false), z(strona("B3", 2, "N"))}, false, {"B3 [2009-11-01]"}},
        {"item without a quantity limit", {z(strona("BEZ", 9, "N"))}, true, {}},
        // Each addition is rounded, halves to even: 1.5 -> 2, 3.5 -> 4, 5.5 -> 6, above 5,
        // where the plain sum 4.5 would stay within it.
        {"halves rounded at every addition can exceed the limit",
         {z(strona("S5", 3, "O")), z(strona("S5", 3, "O")), z(strona("S5", 3, "O"))}, false, {"S5 [2009-11-01]"}},
        // 0.5 rounds to 0 at every addition, where the plain sum 2.5 would exceed 1.
        {"halves rounded at every addition can stay within the limit",
         {z(strona("S1", 1, "O")), z(strona("S1", 1, "O")), z(strona("S1", 1, "O")), z(strona("S1", 1, "O")),
          z(strona("S1", 1, "O"))},
         true, {}},
        // The sum is rounded, not each half: 1 -> 1.5 -> 2, above 1, where rounding the
        // halves on their own would give 1 + 0 = 1.
        {"the running sum is rounded, not each half on its own", {z(strona("S1", 2, "O")), z(strona("S1", 1, "O"))},
         false, {"S1 [2009-11-01]"}},
    };
    // lista starts as "stare", and the expected lists hold no "stare", so running the rule on
    // positions replaces the whole list, pass or fail.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = order(c.pozycje);
        QStringList lista{QStringLiteral("stare")};
        EXPECT_EQ(wniosekRules::PoprawneLimityIlosci(*w, lista), c.result);
        EXPECT_EQ(lista, c.lista);
    }
    // An order with no positions fails and leaves the caller's list untouched.
    // PoprawneKwotyRefundacjiWeryfikacja below differs: it passes an empty order and clears the
    // list.
    auto pusty = order();
    QStringList lista{QStringLiteral("stare")};
    EXPECT_FALSE(wniosekRules::PoprawneLimityIlosci(*pusty, lista));
    EXPECT_EQ(lista, QStringList{"stare"});
}

// The earlier B3 waiting period counts while the order keeps the document number order() gave it,
// so the check fails. The entry carries the new position's date, 2010-05-01, not the stored
// 2009-12-01. After renumbering to NR-INNY the earlier order no longer counts and the rule passes.
TEST_F(RulesLimityTest, PoprawneLimityIlosciRefusesAnItemStillInItsWaitingPeriodOnTheSameDocument)
{
    addItem({.kod = QStringLiteral("B3"), .iloscSztuk = QStringLiteral("3")});
    Stored earlier;
    earlier.nr = QStringLiteral("NR-NEW");
    earlier.pozycje = {{.kod = QStringLiteral("B3"), .karencja = QDate(2009, 12, 1)}};
    addStored(earlier);
    auto w = order({{.kod = QStringLiteral("B3"), .karencja = QDate(2010, 5, 1)}});
    QStringList lista;
    EXPECT_FALSE(wniosekRules::PoprawneLimityIlosci(*w, lista));
    EXPECT_EQ(lista, QStringList{"B3 [2010-05-01]"});

    w->setNrDokumentu(QStringLiteral("NR-INNY"));
    EXPECT_TRUE(wniosekRules::PoprawneLimityIlosci(*w, lista));
}

// Position with a side, a quantity, and gross and refund amounts given as decimal strings, without
// a period.
Poz kwoty(const char *kod, const char *side, int ilosc, const char *brutto, const char *refundacja)
{
    Poz p = strona(kod, ilosc, side);
    p.brutto = QString::fromLatin1(brutto);
    p.refundacja = QString::fromLatin1(refundacja);
    return p;
}

// Refund sums per code and side must stay within an allowed sum. The expected values fit 70% of
// the lesser of limitCeny and the side's gross sum for uprawnienie "U", and 100% for "IB". For A
// on side L the gross is 120 + 80 = 200 and the limit 80, so 80 × 0.7 = 56, while for W it is 200
// × 0.7 = 140. Both sides split the gross: the right side gets 150 / 2 + 60 = 135 and 135 × 0.7 =
// 94.50, so refunds of 50 + 50 fail and 50 + 40 pass.
TEST_F(RulesLimityTest, PoprawneKwotyRefundacjiPerCodeAndSide)
{
    addItem({.kod = QStringLiteral("A"), .limitCeny = QStringLiteral("80")});
    addItem({.kod = QStringLiteral("W"), .limitCeny = QStringLiteral("1000")});
    struct Case {
        const char *name;
        const char *uprawnienie;
        std::vector<Poz> pozycje;
        bool result;
        QString kod;
        // The allowed sum of the side checked last. The N side, with gross 100, fails at 70 before
        // side L is reached. A code with only one position leaves this nullopt although kod is
        // still set, and an item missing from the catalogue allows 0.
        std::optional<Currency> kwota;
    } cases[] = {
        {"left sums above the limit share", "U", {kwoty("A", "L", 1, "120", "100"), kwoty("A", "L", 1, "80", "60")}, false,
         "A", kwota("56")},
        {"exactly the allowed sum", "U", {kwoty("A", "L", 1, "120", "30"), kwoty("A", "L", 1, "80", "26")}, true, "A",
         kwota("56")},
        {"one grosz over the allowed sum", "U", {kwoty("A", "L", 1, "120", "30"), kwoty("A", "L", 1, "80", "26.01")},
         false, "A", kwota("56")},
        {"left sums above the gross share", "U", {kwoty("W", "L", 1, "120", "100"), kwoty("W", "L", 1, "80", "60")}, false,
         "W", kwota("140")},
        {"full refund entitlement", "IB", {kwoty("W", "L", 1, "120", "100"), kwoty("W", "L", 1, "80", "60")}, true, "W",
         kwota("200")},
        {"both sides split, right fails", "U", {kwoty("W", "O", 2, "150", "100"), kwoty("W", "P", 1, "60", "50")}, false,
         "W", kwota("94.50")},
        {"both sides split, both fit", "U", {kwoty("W", "O", 2, "150", "100"), kwoty("W", "P", 1, "60", "40")}, true, "W",
         kwota("94.50")},
        {"no side fails first", "U",
         {kwoty("W", "N", 1, "100", "80"), kwoty("W", "N", 1, "0", "0"), kwoty("W", "L", 2, "10", "9")}, false, "W",
         kwota("70")},
        {"one position per code is not examined", "U", {kwoty("A", "L", 1, "500", "500")}, true, "A", std::nullopt},
        {"unknown item allows nothing", "U", {kwoty("X", "L", 1, "10", "1"), kwoty("X", "L", 1, "10", "1")}, false, "X",
         kwota("0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = order(c.pozycje);
        w->setUprawnienie(QString::fromLatin1(c.uprawnienie));
        QString kod;
        std::optional<Currency> kw;
        EXPECT_EQ(wniosekRules::PoprawneKwotyRefundacji(*w, kod, kw), c.result);
        EXPECT_EQ(kod, c.kod);
        EXPECT_EQ(kw, c.kwota);
    }
    // An empty order fails with both outputs left as they were.
    auto pusty = order();
    QString kod = QStringLiteral("bez zmian");
    std::optional<Currency> kw = kwota("1");
    EXPECT_FALSE(wniosekRules::PoprawneKwotyRefundacji(*pusty, kod, kw));
    EXPECT_EQ(kod, "bez zmian");
    EXPECT_EQ(kw, kwota("1"));
}

// Unlike the sums above, each position is compared on its own: summed, the first case's 70 + 1
// would exceed 70. For "U", A's limit of 100 allows 70, and for "IB" the gross of 150 is capped by
// the limit at 100. Every offending position adds one line with both amounts in comma-decimal
// form, and an item missing from the catalogue allows 0,00.
TEST_F(RulesLimityTest, PoprawneKwotyRefundacjiWeryfikacjaNamesEachPositionAboveTheAllowedRefund)
{
    addItem({.kod = QStringLiteral("A"), .limitCeny = QStringLiteral("100")});
    struct Case {
        const char *name;
        const char *uprawnienie;
        std::vector<Poz> pozycje;
        bool result;
        QStringList lista;
    } cases[] = {
        {"equal passes, lower passes", "U", {kwoty("A", "N", 1, "150", "70"), kwoty("A", "N", 1, "50", "1")}, true, {}},
        {"one grosz above", "U", {kwoty("A", "N", 1, "150", "70.01")}, false,
         {"A; kwota refundacji: 70,01 ; dopuszczalna kwota: 70,00"}},
        {"full refund capped by the limit", "IB", {kwoty("A", "N", 1, "150", "100"), kwoty("A", "N", 1, "150", "100.01")},
         false, {"A; kwota refundacji: 100,01 ; dopuszczalna kwota: 100,00"}},
        {"two offending positions, two lines", "U",
         {kwoty("A", "N", 1, "150", "80"), kwoty("X", "N", 1, "10", "10")}, false,
         {"A; kwota refundacji: 80,00 ; dopuszczalna kwota: 70,00", "X; kwota refundacji: 10,00 ; dopuszczalna kwota: 0,00"}},
        {"no positions", "U", {}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = order(c.pozycje);
        w->setUprawnienie(QString::fromLatin1(c.uprawnienie));
        QStringList lista{QStringLiteral("stare")};
        EXPECT_EQ(wniosekRules::PoprawneKwotyRefundacjiWeryfikacja(*w, lista), c.result);
        EXPECT_EQ(lista, c.lista);
    }
}

}  // namespace
}  // namespace orderstest
