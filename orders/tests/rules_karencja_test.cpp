/*
 * These tests cover CalculateDataKarencji for a single catalogue item, the walk that fills that
 * date for every position of an order, and PrzeliczKwotyRefundacji, which rewrites refund and
 * co-payment by entitlement. Items are seeded through the RulesDb fixture, and all expected dates
 * come from the fixture's kData.
 */
#include "orders/tests/rulesdb.h"
#include "orders/wniosekrules.h"
#include <gtest/gtest.h>

namespace orderstest {
namespace {

class RulesKarencjaTest : public RulesDb {};

TEST_F(RulesKarencjaTest, CalculateDataKarencjiByItemAndQuantity)
{
    addItem({.kod = QStringLiteral("ROK"), .okres = 2, .jednostka = QStringLiteral("R")});
    addItem({.kod = QStringLiteral("MIES"), .okres = 6});
    addItem({.kod = QStringLiteral("MIES2"), .iloscSztuk = QStringLiteral("2"), .okres = 6});
    addItem({.kod = QStringLiteral("DNI"), .okres = 30, .jednostka = QStringLiteral("D")});
    addItem({.kod = QStringLiteral("LEKARZ"), .okres = 3, .jednostka = QStringLiteral("W")});
    addItem({.kod = QStringLiteral("STRONA"), .okres = 1, .wymaganeUmiejscowienie = true});
    addItem({.kod = QStringLiteral("NAPRAWA"), .okres = 1, .typ = QStringLiteral("N")});
    addItem({.kod = QStringLiteral("ZERO"), .iloscSztuk = QStringLiteral("0"), .okres = 1});
    const QString zeroMsg =
        QStringLiteral("Limit ilościowy w słowniku przedmiotów ortopedycznych/środków pomocniczych/napraw jest równy 0."
                       "\r\nNie można wyliczyć daty karencji przedmiotu: ");
    struct Case {
        const char *kod;
        const char *ilosc;
        const char *strona;
        bool result;
        QDateTime end;
        QString msg;
    } cases[] = {
        {"ROK", "1", "N", true, QDateTime(QDate(2011, 1, 1), QTime(0, 0)), {}},
        {"MIES", "1", "N", true, QDateTime(QDate(2009, 11, 1), QTime(0, 0)), {}},
        {"MIES2", "5", "N", true, QDateTime(QDate(2010, 11, 1), QTime(0, 0)), {}},
        {"MIES2", "2", "N", true, QDateTime(QDate(2009, 11, 1), QTime(0, 0)), {}},
        {"MIES2", "1", "N", true, QDateTime(QDate(2009, 11, 1), QTime(0, 0)), {}},
        {"DNI", "1", "N", true, QDateTime(QDate(2009, 6, 14), QTime(0, 0)), {}},
        {"LEKARZ", "1", "N", true, QDateTime(), {}},
        {"STRONA", "3", "O", true, QDateTime(QDate(2009, 6, 1), QTime(0, 0)), {}},  // 1.5: n = 1
        {"STRONA", "7", "O", true, QDateTime(QDate(2009, 8, 1), QTime(0, 0)), {}},  // 3.5: n = 3
        {"STRONA", "3", "L", true, QDateTime(QDate(2009, 8, 1), QTime(0, 0)), {}},
        {"NAPRAWA", "1", "N", false, QDateTime(), {}},
        {"MIES", "0", "N", false, QDateTime(), QStringLiteral("Nieokreślona liczba sztuk dla przedmiotu: MIES")},
        {"ZERO", "1", "N", false, QDateTime(), zeroMsg + QStringLiteral("ZERO")},
        {"NIEMA", "1", "N", false, QDateTime(), zeroMsg + QStringLiteral("NIEMA")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kod) + " x" + c.ilosc + " " + c.strona);
        // Both end and msg start as markers, so each case proves the call overwrites them, with a
        // null date and empty text where nothing applies.
        QDateTime end(QDate(2000, 1, 1), QTime(0, 0));
        QString msg = QStringLiteral("przed");
        EXPECT_EQ(wniosekRules::CalculateDataKarencji(kData, QString::fromLatin1(c.kod), 0, *Decimal::parse(c.ilosc), end,
                                                      msg, QString::fromLatin1(c.strona)),
                  c.result);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(msg, c.msg);
    }
}

TEST_F(RulesKarencjaTest, WalkFillsDatesAndKeepsTheOldOneWhenNoneFollows)
{
    addItem({.kod = QStringLiteral("MIES"), .okres = 6});
    addItem({.kod = QStringLiteral("LEKARZ"), .okres = 3, .jednostka = QStringLiteral("W")});
    // The three positions are a six-month item, a W-unit item already dated 2009-02-01, and a code
    // missing from the catalogue.
    auto w = order({{.kod = QStringLiteral("MIES")},
                    {.kod = QStringLiteral("LEKARZ"), .karencja = QDate(2009, 2, 1)},
                    {.kod = QStringLiteral("NIEMA")}});
    w->setIsDirty(false);
    wniosekRules::WyznaczDatyKarencjiDlaPrzedmiotow(*w);
    // The W item keeps its old date because no new one follows, the unknown code gets none, and
    // the walk marks the order dirty.
    EXPECT_EQ(column(*w, "Karencja"), (QStringList{"2009-11-01", "2009-02-01", ""}));
    EXPECT_TRUE(w->IsDirty());

    // An order without positions stays clean, and the walk creates no positions.
    auto pusty = order();
    pusty->setIsDirty(false);
    wniosekRules::WyznaczDatyKarencjiDlaPrzedmiotow(*pusty);
    EXPECT_FALSE(pusty->IsDirty());
    EXPECT_FALSE(pusty->HasPozycje());
}

TEST_F(RulesKarencjaTest, PrzeliczKwotyRefundacjiByEntitlement)
{
    addItem({.kod = QStringLiteral("P70"), .limitCeny = QStringLiteral("150"), .refundacja = QStringLiteral("70")});
    addItem({.kod = QStringLiteral("P50"), .limitCeny = QStringLiteral("1000"), .refundacja = QStringLiteral("50")});
    addItem({.kod = QStringLiteral("MC"), .limitCeny = QStringLiteral("40"), .refundacja = QStringLiteral("100"),
             .comiesieczne = true});
    // Per the table, U refunds 70 % of the lower of price and limit: 200 against 150 gives 105,
    // with 95 to pay. IB and IW refund in full up to the limit: 120, and 150 of 200. 10.25 at 50 %
    // gives 5.12, with 5.13 to pay, and an unknown item refunds nothing.
    struct Case {
        const char *uprawnienie;
        const char *rodzaj;
        Poz poz;
        const char *refundacja;
        const char *doplata;
    } cases[] = {
        {"U", "Z", {.kod = QStringLiteral("P70"), .brutto = QStringLiteral("200")}, "105", "95"},
        {"IB", "Z", {.kod = QStringLiteral("P70"), .brutto = QStringLiteral("120")}, "120", "0"},
        {"IW", "Z", {.kod = QStringLiteral("P70"), .brutto = QStringLiteral("200")}, "150", "50"},
        {"U", "Z", {.kod = QStringLiteral("P50"), .brutto = QStringLiteral("10.25")}, "5.12", "5.13"},
        {"U", "Z", {.kod = QStringLiteral("NIEMA"), .brutto = QStringLiteral("80")}, "0", "80"},
        // A monthly item with a quantity limit: three months' limit whatever the period.
        {"U", "Z", {.kod = QStringLiteral("MC"), .brutto = QStringLiteral("500"), .od = "200905", .dlugosc = 1}, "120",
         "380"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.uprawnienie) + " " + c.poz.kod.toStdString() + " " + c.poz.brutto.toStdString());
        auto w = order({c.poz});
        w->setUprawnienie(QString::fromLatin1(c.uprawnienie));
        w->setRodzaj(QString::fromLatin1(c.rodzaj));
        wniosekRules::PrzeliczKwotyRefundacji(*w);
        auto rs = w->Pozycje();
        ASSERT_TRUE(rs && !rs->isEmpty());
        rs->moveFirst();
        EXPECT_EQ(rs->value(QStringLiteral("Refundacja")).currency(), kwota(QString::fromLatin1(c.refundacja)));
        EXPECT_EQ(rs->value(QStringLiteral("Doplata")).currency(), kwota(QString::fromLatin1(c.doplata)));
        // Every case expects the position's Limit to stay 1000, so only the refund and the
        // co-payment are recomputed.
        EXPECT_EQ(rs->value(QStringLiteral("Limit")).currency(), kwota(QStringLiteral("1000")));  // kept
        EXPECT_EQ(w->Refundacja(), kwota(QString::fromLatin1(c.refundacja)));
        EXPECT_EQ(w->Doplata(), kwota(QString::fromLatin1(c.doplata)));
    }
}

TEST_F(RulesKarencjaTest, PrzeliczKwotyRefundacjiOnACardFollowsTheSupplyPeriodWhenTheSettingSaysSo)
{
    // With the supply-period setting on and a card order, two months at a limit of 40 give 80,
    // where the plain monthly case above gives three months, 120.
    settings([](ustawieniaProps &s) { s.setWyzLimCenNaPodstOkrZaop(1); });
    addItem({.kod = QStringLiteral("MC"), .limitCeny = QStringLiteral("40"), .refundacja = QStringLiteral("100"),
             .comiesieczne = true});
    auto w = order({{.kod = QStringLiteral("MC"), .brutto = QStringLiteral("500"), .od = "200905", .dlugosc = 2}});
    w->setRodzaj(QStringLiteral("K"));
    wniosekRules::PrzeliczKwotyRefundacji(*w);
    EXPECT_EQ(w->Refundacja(), kwota(QStringLiteral("80")));
}

TEST_F(RulesKarencjaTest, PrzeliczKwotyRefundacjiLeavesAnOrderWithoutPositionsUnchanged)
{
    auto w = order();
    w->setIsDirty(false);
    wniosekRules::PrzeliczKwotyRefundacji(*w);
    EXPECT_FALSE(w->IsDirty());
}

}  // namespace
}  // namespace orderstest
