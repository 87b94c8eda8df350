/*
 * Checks wniosekPozycja's single-position rules: field validators, refund and price-limit
 * arithmetic, and ValidWniosekPozycja, which reports the first failing rule as a numeric code and
 * a message. Each case starts from base(), a position that passes, applies one change, and expects
 * the code to stay at -1 on success. Item A, stored in SetUp with an allowance of 2 pieces, is the
 * item base() refers to, and settings() rows switch some checks on.
 */
#include "catalogue/srodekprops.h"
#include "orders/tests/rulesdb.h"
#include "orders/wniosekpozycja.h"
#include <gtest/gtest.h>
#include <functional>

namespace orderstest {
namespace {

class RulesPozycjaTest : public RulesDb {
protected:
    void SetUp() override
    {
        RulesDb::SetUp();
        addItem({.kod = QStringLiteral("A"), .iloscSztuk = QStringLiteral("2")});
    }
    // Fills the fields the rules check so that the unchanged position passes; the stored-position
    // case's message shows KS1 as item A's benefit code.
    static void base(wniosekPozycjaProps &p)
    {
        p.setKodSrodka(QStringLiteral("A"));
        p.setIlosc(1);
        p.setBrutto(kwota(QStringLiteral("100")));
        p.setRefundacja(kwota(QStringLiteral("70")));
        p.setNowyTypWniosku(true);
        p.setKodSwiadczenia(QStringLiteral("KS1"));
    }
    static void okres(wniosekPozycjaProps &p, int dlugosc)
    {
        p.setOkresVivediziradeOdRok(2009);
        p.setOkresVivediziradeOdMiesiac(5);
        p.setOkresVivediziradeDlugosc(dlugosc);
    }
};

// The refund may reach the lesser of the gross and 70% of the price limit. With a limit of 120
// that is 84, so 84 passes and 84.01 fails, and with a gross of 80 the gross caps it.
// CalculateRefundacja on a gross of 150 sets the refund to 84 and puts the rest, 150 − 84 = 66,
// into Doplata.
TEST_F(RulesPozycjaTest, FieldChecks)
{
    EXPECT_TRUE(wniosekPozycja::ValidKodSrodka(QString(20, QLatin1Char('A'))));
    EXPECT_FALSE(wniosekPozycja::ValidKodSrodka(QString(21, QLatin1Char('A'))));
    EXPECT_TRUE(wniosekPozycja::ValidIlosc(1));
    EXPECT_FALSE(wniosekPozycja::ValidIlosc(0));

    wniosekPozycjaProps p;
    p.setBrutto(kwota(QStringLiteral("84")));
    p.setLimitCenowy(kwota(QStringLiteral("120")));
    p.setRefundacjaProcent(Decimal(70));
    EXPECT_TRUE(wniosekPozycja::ValidRefundacja(kwota(QStringLiteral("84")), p));
    EXPECT_FALSE(wniosekPozycja::ValidRefundacja(kwota(QStringLiteral("84.01")), p));
    p.setBrutto(kwota(QStringLiteral("80")));
    EXPECT_FALSE(wniosekPozycja::ValidRefundacja(kwota(QStringLiteral("80.01")), p));

    p.setBrutto(kwota(QStringLiteral("150")));
    wniosekPozycja::CalculateRefundacja(p);
    EXPECT_EQ(p.Refundacja(), kwota(QStringLiteral("84")));
    EXPECT_EQ(p.Doplata(), kwota(QStringLiteral("66")));
}

// With the check off, the limit is the item's 10 times the quantity 7, which is 70. With
// SprawdzajLimitIlosciowy set, the 50 passed in is used, and umiejscowienie 3 doubles it to 100.
TEST_F(RulesPozycjaTest, CalculateLimitCenowyFollowsTheQuantityCheckSetting)
{
    srodekProps item;
    item.setLimitCeny(kwota(QStringLiteral("10")));
    item.setIloscSztuk(Decimal(1));
    item.setCenaJednostkowa(1);
    item.setWymaganeUmiejscowienie(1);
    wniosekPozycjaProps p;
    p.setIlosc(7);
    // Without a settings row the check reads as switched off.
    EXPECT_EQ(wniosekPozycja::CalculateLimitCenowy(p, item, kwota(QStringLiteral("50"))), kwota(QStringLiteral("70")));
    settings([](ustawieniaProps &s) { s.setSprawdzajLimitIlosciowy(1); });
    EXPECT_EQ(wniosekPozycja::CalculateLimitCenowy(p, item, kwota(QStringLiteral("50"))), kwota(QStringLiteral("50")));
    p.setUmiejscowienie(3);
    EXPECT_EQ(wniosekPozycja::CalculateLimitCenowy(p, item, kwota(QStringLiteral("50"))), kwota(QStringLiteral("100")));
}

TEST_F(RulesPozycjaTest, ValidWniosekPozycjaStopsAtTheFirstFailingRule)
{
    const QString benefitMsg =
        QStringLiteral("Dla wybranego kodu środka w słowniku środków nie jest określony kod świadczenia. \r\nKod "
                       "świadczenia jest wymagany do poprawnej rejestracji wniosków. \r\nNależy zwrócić się  do "
                       "właściwego Oddziału Wojewódzkiego JUV o poprawną wersję słownika środków.");
    struct Case {
        const char *name;
        std::function<void(wniosekPozycjaProps &)> change;
        bool result;
        std::int32_t code;
        QString msg;
    };
    // The codes seen are 2 for the item code, 6 for the refund, 11 for the benefit code, 10 for
    // the side, 3 for the quantity, 8 for a missing card period and 9 for the period itself. A
    // stored position (isNew false) gets a message naming the correct benefit code, and a
    // commercial product id lets it skip that check.
    const std::vector<Case> cases = {
        {"valid", [](auto &) {}, true, -1, {}},
        {"no code", [](auto &p) { p.setKodSrodka(QString()); }, false, 2, QStringLiteral("Proszę wprowadzić kod środka!")},
        {"unknown item", [](auto &p) { p.setKodSrodka(QStringLiteral("NIEMA")); }, false, 2,
         QStringLiteral("W bazie nie odnaleziono środka o podanym kodzie!\r\nProszę wprowadzić poprawny kod.")},
        {"refund above gross", [](auto &p) { p.setRefundacja(kwota(QStringLiteral("100.01"))); }, false, 6,
         QStringLiteral("Kwota refundacji nie może być większa od kwoty brutto!")},
        {"new position without benefit code", [](auto &p) { p.setKodSwiadczenia(QString()); }, false, 11, benefitMsg},
        {"stored position with another benefit code",
         [](auto &p) {
             p.setIsNew(false);
             p.setKodSwiadczenia(QStringLiteral("KS9"));
         },
         false, 11,
         QStringLiteral("Niepoprawny kod świadczenia. \r\nDla wybranego środka poprawny kod świadczenia to: KS1")},
        {"stored position with a commercial product skips the benefit code",
         [](auto &p) {
             p.setIsNew(false);
             p.setKodSwiadczenia(QStringLiteral("KS9"));
             p.setIdProdHandl(5);
         },
         true, -1, {}},
        {"side required", [](auto &p) { p.setWymaganeUmiejscowienie(true); }, false, 10,
         QStringLiteral("Dla wybanego środka wymagane jest podanie umiejscowienia.")},
        {"both sides with an odd quantity",
         [](auto &p) {
             p.setWymaganeUmiejscowienie(true);
             p.setUmiejscowienie(3);
             p.setIlosc(3);
         },
         false, 3,
         QStringLiteral("Dla wybanego środka z umiejscowieniem: 'obie strony' ilość powinna być liczbą parzystą.")},
        {"card without period", [](auto &p) { p.setKartaVivedizirade(true); }, false, 8,
         QStringLiteral("Dla środków pobieranych na kartę vivedizirade należy podać okres obowiązywania.")},
        {"card period shorter than the pieces need",
         [](auto &p) {
             // 5 pieces at 2 per period need 3 months, so a length of 2 fails here and 3 passes in
             // the next case.
             p.setKartaVivedizirade(true);
             p.setIlosc(5);
             okres(p, 2);
         },
         false, 9,
         QStringLiteral("Okres obowiązywania powinien obejmować tyle miesięcy, ile wynika z wykorzystanej liczby "
                        "sztuk.\r\nW danym przypadku okres vivedizirade nie może być inny jak 3 miesiąc(e).")},
        {"card period long enough",
         [](auto &p) {
             p.setKartaVivedizirade(true);
             p.setIlosc(5);
             okres(p, 3);
         },
         true, -1, {}},
        {"both sides count pairs",
         [](auto &p) {
             p.setKartaVivedizirade(true);
             p.setWymaganeUmiejscowienie(true);
             p.setUmiejscowienie(3);
             p.setIlosc(8);  // four pairs: two periods
             okres(p, 2);
         },
         true, -1, {}},
        {"end before start", [](auto &p) { okres(p, -1); }, false, 9,
         QStringLiteral("Data końca okresu nie może być wcześniejsza od daty początku.")},
        {"four months", [](auto &p) { okres(p, 4); }, false, 9,
         QStringLiteral("Okres vivedizirade nie może być dłuższy jak trzy miesiące.")},
        {"old rules: only code, item, refund and period length",
         [](auto &p) {
             // Under the old rules the benefit-code, side and card checks are skipped, while the
             // three-month maximum still applies, as the next case shows.
             p.setNowyTypWniosku(false);
             p.setKodSwiadczenia(QString());
             p.setWymaganeUmiejscowienie(true);
             p.setKartaVivedizirade(true);
         },
         true, -1, {}},
        {"old rules still limit the period", [](auto &p) {
             p.setNowyTypWniosku(false);
             okres(p, 4);
         },
         false, 9, QStringLiteral("Okres vivedizirade nie może być dłuższy jak trzy miesiące.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wniosekPozycjaProps p;
        base(p);
        c.change(p);
        // -1 marks that no code was written, and a passing position leaves it there.
        std::int32_t code = -1;
        QString msg;
        EXPECT_EQ(wniosekPozycja::ValidWniosekPozycja(p, 0, kData, code, msg), c.result);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(msg.toStdString(), c.msg.toStdString());
    }
}

// With WyzLimCenNaPodstOkrZaop set, the pieces are capped at the period length times the
// allowance, 2 × 2 = 4. So 4 passes, and 5 fails with code 3 and that cap in the message, where
// without the setting the same 5-piece, 2-month position gets the code 9 period message.
TEST_F(RulesPozycjaTest, ValidWniosekPozycjaWithTheSupplyPeriodSettingCountsPiecesPerMonth)
{
    settings([](ustawieniaProps &s) { s.setWyzLimCenNaPodstOkrZaop(1); });
    for (int ilosc : {4, 5}) {
        SCOPED_TRACE(ilosc);
        wniosekPozycjaProps p;
        base(p);
        p.setKartaVivedizirade(true);
        p.setIlosc(ilosc);
        okres(p, 2);
        std::int32_t code = -1;
        QString msg;
        const bool ok = wniosekPozycja::ValidWniosekPozycja(p, 0, kData, code, msg);
        EXPECT_EQ(ok, ilosc == 4);
        EXPECT_EQ(code, ilosc == 4 ? -1 : 3);
        EXPECT_EQ(msg.toStdString(),
                  ilosc == 4 ? std::string()
                             : QStringLiteral("Liczby sztuk środków/przedmiotów pobrana na wniosku nie może być większa "
                                              "od 4")
                                   .toStdString());
    }
}

}  // namespace
}  // namespace orderstest
