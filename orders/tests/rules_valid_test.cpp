/*
 * Checks ValidWniosek and ValidWniosekWeryfikacjaRpt on whole orders built from valid(). Hard
 * rules return false with a field code and a message at the first failure. Confirmable findings,
 * for which IsPotwierdzenie is true, are joined by CRLF, end with a question and carry the code of
 * the last finding. The report variant appends each finding on its own line instead. Dates and
 * flags in Global and the settings row switch rules on and off, so the table loops clear stored
 * orders and reset those values before each case.
 */
#include "orders/tests/rulesdb.h"
#include "orders/wniosekrules.h"
#include "shell/global.h"
#include <gtest/gtest.h>
#include <functional>

namespace orderstest {
namespace {

// Joins two confirmable findings within one message.
const QString kCrLf = QStringLiteral("\r\n");
// Appended once after the confirmable findings.
const QString kPytanie = QStringLiteral("\r\nCzy mimo to zapisać wniosek?");

class RulesValidTest : public RulesDb {
protected:
    // A is a plain item, MC a monthly-supply item and NAP a repair item (typ "N"); the cases swap
    // positions among them to trigger the type and kind rules.
    void SetUp() override
    {
        RulesDb::SetUp();
        addItem({.kod = QStringLiteral("A")});
        addItem({.kod = QStringLiteral("MC"), .comiesieczne = true});
        addItem({.kod = QStringLiteral("NAP"), .typ = QStringLiteral("N")});
    }
    // A confirmed supply order that passes every rule.
    std::unique_ptr<wniosekProps> valid() { return order({{.kod = QStringLiteral("A")}}); }
    // Gives a position a period starting at "200905", which the card cases need so that the
    // missing-period finding stays out of the way.
    static Poz okres(Poz p, int dlugosc)
    {
        p.od = QStringLiteral("200905");
        p.dlugosc = dlugosc;
        return p;
    }
};

// A pass leaves code at its prior value (-5 here) and the message empty, and ValidWniosek writes
// the position's waiting-period end into the Karencja column as a side effect.
TEST_F(RulesValidTest, AValidOrderPassesAndGetsItsWaitingPeriodDates)
{
    auto w = valid();
    std::int32_t code = -5;
    QString msg;
    EXPECT_TRUE(wniosekRules::ValidWniosek(*w, code, msg)) << msg.toStdString();
    EXPECT_EQ(code, -5);
    EXPECT_EQ(msg, "");
    EXPECT_EQ(column(*w, "Karencja"), QStringList{"2009-06-01"});
}

TEST_F(RulesValidTest, HardRulesStopAtTheFirstFailure)
{
    // Stored as an active order with number NR-NEW, twin turns the order's document number into a
    // duplicate (code 10). The same number marked aktywny "0" only asks for confirmation (code 20)
    // in the confirmable test.
    Stored twin;
    twin.nr = QStringLiteral("NR-NEW");
    // Captured by value into the lambdas that shift dates around it.
    const QDate data = kData;
    struct Case {
        const char *name;
        std::function<void(RulesValidTest &, wniosekProps &)> change;
        std::int32_t code;
        QString msg;
    };
    const std::vector<Case> cases = {
        {"no patient", [](auto &, wniosekProps &w) { w.setPesel(QString()); }, 0,
         QStringLiteral("Proszę wprowadzić pacjenta!!")},
        {"unknown patient on a new order", [](auto &, wniosekProps &w) { w.setPesel(QStringLiteral("02070803628")); }, 0,
         QStringLiteral("W bazie nie odnaleziono pacjenta o podanym numerze PESEL!\r\nProszę wprowadzić poprawny PESEL "
                        "pacjenta.")},
        {"no entitlement chosen", [](auto &, wniosekProps &w) { w.setUprawnienie(QStringLiteral("Empty")); }, 29,
         QStringLiteral("Proszę określić rodzaj uprawnienia pacjenta!")},
        {"a patient without PESEL and without entitlement",
         [](auto &, wniosekProps &w) {
             // The placeholder PESEL gets past the patient lookup, so the missing entitlement is
             // what gets reported (code 29).
             w.setPesel(QStringLiteral("00000000000"));
             w.setUprawnienie(QString());
         },
         29, QStringLiteral("Proszę określić rodzaj uprawnienia pacjenta!")},
        {"no branch", [](auto &, wniosekProps &w) { w.setKodOddzialu(QString()); }, 8,
         QStringLiteral("Proszę wprowadzić kod filii!")},
        {"unknown branch", [](auto &, wniosekProps &w) { w.setKodOddzialu(QStringLiteral("XX")); }, 8,
         QStringLiteral("W bazie nie odnaleziono filii o podanym kodzie!\r\nProszę wprowadzić poprawny kod filii.")},
        {"no document number", [](auto &, wniosekProps &w) { w.setNrDokumentu(QString()); }, 10,
         QStringLiteral("Proszę wprowadzić numer dokumentu!")},
        {"acceptance after issue",
         [data](auto &, wniosekProps &w) {
             // Acceptance one day after issue gives code 26, while the pass test allows the same
             // day.
             w.setDataOd(data.addDays(1));
             w.setData(data);
         },
         26,
         QStringLiteral("Data przyjęcia do realizacji nie może być późniejsza od daty wydania przedmiotów/środków.")},
        {"card without prescription date", [](auto &, wniosekProps &w) { w.setRodzaj(QStringLiteral("K")); }, 23,
         QStringLiteral("Proszę wprowadzić datę zlecenia!")},
        {"prescription after issue", [data](auto &, wniosekProps &w) { w.setdataZlecenia(data.addDays(1)); }, 23,
         QStringLiteral("Data zlecenia nie może być późniejsza od daty przyjęcia do realizacji i daty wydania "
                        "przedmiotów/środków.")},
        {"supply without disease code", [](auto &, wniosekProps &w) { w.setKodSchorzenia(QString()); }, 24,
         QStringLiteral("Proszę wprowadzić kod schorzenia!")},
        {"unknown disease code", [](auto &, wniosekProps &w) { w.setKodSchorzenia(QStringLiteral("ZZ9")); }, 24,
         QStringLiteral("W bazie nie odnaleziono schorzenia o podanym kodzie!")},
        {"no positions", [](auto &t, wniosekProps &w) { t.setPozycje(w, {}); }, 15,
         QStringLiteral("Proszę wprowadzić pozycję wniosku!")},
        {"no sequence number where mandatory",
         [](auto &, wniosekProps &) { Global::gObowiazujeKomunikat21 = QDate(2009, 1, 1); }, 27,
         QStringLiteral("Nie podano numeru porządkowego dla wniosku")},
        {"duplicate sequence number",
         [](auto &t, wniosekProps &w) {
             // Setting gObowiazujeKomunikat21 makes the sequence number mandatory. The stored row
             // has another document number but the same lp 7, and that shared lp is the duplicate.
             Global::gObowiazujeKomunikat21 = QDate(2009, 1, 1);
             Stored s;
             s.nr = QStringLiteral("INNY");
             s.lp = 7;
             t.addStored(s);
             w.setlpWniosku(Decimal(7));
         },
         27, QStringLiteral("Istnieje wniosek o takim numerze porządkowym!\r\nProszę wprowadzić inny numer")},
        {"no type with separate reports",
         [](auto &t, wniosekProps &w) {
             // With GenDwaRozlicz on, typ "NULL" counts as no type (code 18); the pass test
             // accepts "NULL" with it off.
             t.settings([](ustawieniaProps &s) { s.setGenDwaRozlicz(1); });
             w.setTypZlecenia(QStringLiteral("NULL"));
         },
         18, QStringLiteral("Nie określono typu wniosku !")},
        {"repair on a supply card",
         [data](auto &, wniosekProps &w) {
             // A repair order may not be a card. dataZlecenia is set so that the card's
             // prescription-date rule (code 23) does not fail first.
             w.setTypZlecenia(QStringLiteral("N"));
             w.setRodzaj(QStringLiteral("K"));
             w.setdataZlecenia(data);
         },
         9, QStringLiteral("Dla typu wniosku ‘naprawa’ nie można wybrać rodzaju – Karta vivedizirade!")},
        {"no benefit code",
         [](auto &t, wniosekProps &w) { t.setPozycje(w, {{.kod = QStringLiteral("A"), .kodSwiadczenia = QString()}}); },
         15,
         QStringLiteral("Dla wymienionych przedmiotów w słowniku środków nie jest określony kod świadczenia. \r\nKod "
                        "świadczenia jest wymagany do poprawnej rejestracji wniosków.\r\nNależy zwrócić się  do "
                        "właściwego Oddziału Wojewódzkiego JUV o poprawną wersję słownika środków.\r\nPrzedmioty : A; ")},
        {"no commercial product",
         [](auto &t, wniosekProps &w) {
             // Both positions lack a product id, and the message lists each code followed by "; ".
             t.setPozycje(w, {{.kod = QStringLiteral("A"), .idProdHandl = 0}, {.kod = QStringLiteral("MC"), .idProdHandl = 0}});
         },
         15,
         QStringLiteral("Dla wymienionych przedmiotów nie jest określony identyfikator produktu. \r\nIdentyfikator "
                        "produktu jest wymagany do poprawnej rejestracji wniosków.\r\nPrzedmioty : A; MC; ")},
        {"unequal supply periods",
         [](auto &t, wniosekProps &w) { t.setPozycje(w, {okres({.kod = QStringLiteral("A")}, 1), {.kod = QStringLiteral("A")}}); },
         15,
         QStringLiteral("Nie można zapisać wniosku.\r\nWszystkie pozycje na wniosku muszą dotyczyć tego samego okresu "
                        "vivedizirade.\r\nProszę poprawić okres vivedizirade dla pozycji wniosku.")},
        {"card quantities over the period",
         [data](auto &t, wniosekProps &w) {
             // The card quantity rule from the limit tests: 2 + 2 pieces of A on side L need 4
             // months, not 1.
             w.setRodzaj(QStringLiteral("K"));
             w.setdataZlecenia(data);
             t.setPozycje(w, {okres({.kod = QStringLiteral("A"), .ilosc = 2, .strona = QStringLiteral("L")}, 1),
                              okres({.kod = QStringLiteral("A"), .ilosc = 2, .strona = QStringLiteral("L")}, 1)});
         },
         15,
         QStringLiteral("Dla przedmiotów o kodzie A okres obowiązywania powinien obejmować tyle miesięcy ile wynika z "
                        "sumarycznej liczby sztuk. \r\nW danym przypadku okres vivedizirade nie może być inny jak 4 "
                        "miesiąc(e).")},
        {"card refund sums over the allowed",
         [data](auto &t, wniosekProps &w) {
             // The refund sums of A on side L exceed the allowed 70,00 for that side, which
             // ValidWniosek reports under code 15 together with the allowed amount.
             w.setRodzaj(QStringLiteral("K"));
             w.setdataZlecenia(data);
             t.setPozycje(w, {okres({.kod = QStringLiteral("A"), .brutto = QStringLiteral("120"),
                                     .refundacja = QStringLiteral("100"), .strona = QStringLiteral("L")}, 3),
                              okres({.kod = QStringLiteral("A"), .brutto = QStringLiteral("80"),
                                     .refundacja = QStringLiteral("60"), .strona = QStringLiteral("L")}, 3)});
         },
         15,
         QStringLiteral("Suma kwot refundacji dla kodu środka A nie może przekraczać wartości 70,00\r\nProszę "
                        "zmodyfikować kwotę refundacji. ")},
        {"document number of another confirmed order", [twin](auto &t, wniosekProps &) { t.addStored(twin); }, 10,
         QStringLiteral("Istnieje wniosek o podanym numerze dokumentu!\r\nProszę wprowadzić inny numer")},
    };
    // Some lambdas change stored orders, gObowiazujeKomunikat21 and GenDwaRozlicz, so these are
    // cleared before each case; otherwise a later case could fail on an earlier case's lp or
    // setting.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conn->execute(QStringLiteral("DELETE FROM T_WNIOSKI"));
        conn->execute(QStringLiteral("DELETE FROM T_WNIOSKI_POZYCJE"));
        Global::gObowiazujeKomunikat21 = QDate();
        settings([](ustawieniaProps &s) { s.setGenDwaRozlicz(0); });
        auto w = valid();
        c.change(*this, *w);
        std::int32_t code = -1;
        QString msg;
        EXPECT_FALSE(wniosekRules::ValidWniosek(*w, code, msg));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(msg, c.msg);
        // None of these codes asks for confirmation.
        EXPECT_FALSE(wniosekRules::IsPotwierdzenie(code));
    }
}

// Each case meets a rule's condition in a way that exempts it, so the order passes with code
// untouched.
TEST_F(RulesValidTest, RulesThatDoNotApplyLetTheOrderPass)
{
    struct Case {
        const char *name;
        std::function<void(RulesValidTest &, wniosekProps &)> change;
    };
    const std::vector<Case> cases = {
        {"stored order of an unregistered patient",
         [](auto &, wniosekProps &w) {
             // The patient lookup applies to new orders only, so a stored order (isNew false) with
             // an unregistered PESEL passes.
             w.setPesel(QStringLiteral("02070803628"));
             w.setIsNew(false);
             w.setid(999);
         }},
        {"patient without PESEL", [](auto &, wniosekProps &w) { w.setPesel(QStringLiteral("00000000000")); }},
        {"old rules: no disease code, no prescription date",
         [](auto &, wniosekProps &w) {
             // Moving gNowyWniosekOdDaty to 2010 puts this order under the old rules, which ask
             // for neither a disease code nor, on a card, a prescription date.
             Global::gNowyWniosekOdDaty = QDate(2010, 1, 1);
             w.setKodSchorzenia(QString());
             w.setRodzaj(QStringLiteral("K"));
         }},
        {"acceptance on the issue day", [](auto &, wniosekProps &w) { w.setDataOd(kData); }},
        {"order of 2007 needs no commercial product",
         [](auto &t, wniosekProps &w) {
             // An acceptance date in 2007 falls before the product-id rule, whose start the next
             // test pins to 2008-01-01.
             w.setDataOd(QDate(2007, 6, 1));
             t.setPozycje(w, {{.kod = QStringLiteral("A"), .idProdHandl = 0}});
         }},
        {"no type without separate reports", [](auto &, wniosekProps &w) { w.setTypZlecenia(QStringLiteral("NULL")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on every iteration because the old-rules case moves it.
        Global::gNowyWniosekOdDaty = QDate(2007, 1, 1);
        auto w = valid();
        c.change(*this, *w);
        std::int32_t code = -1;
        QString msg;
        EXPECT_TRUE(wniosekRules::ValidWniosek(*w, code, msg)) << msg.toStdString();
        EXPECT_EQ(code, -1);
    }
}

// The rules of 2008 begin on its first day: the day before, a position without a
// commercial product passes; on that day the order is refused.
TEST_F(RulesValidTest, The2008RulesBeginOnTheFirstDayOf2008)
{
    const struct {
        QDate dataOd;
        bool ok;
    } cases[] = {{QDate(2007, 12, 31), true}, {QDate(2008, 1, 1), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dataOd.toString(Qt::ISODate).toStdString());
        Global::gNowyWniosekOdDaty = QDate(2007, 1, 1);
        auto w = valid();
        w->setDataOd(c.dataOd);
        setPozycje(*w, {{.kod = QStringLiteral("A"), .idProdHandl = 0}});
        std::int32_t code = -1;
        QString msg;
        EXPECT_EQ(wniosekRules::ValidWniosek(*w, code, msg), c.ok) << msg.toStdString();
        EXPECT_EQ(code, c.ok ? -1 : std::int32_t(wniosekRules::PolePozycje));
        EXPECT_EQ(msg.startsWith(
                      QStringLiteral("Dla wymienionych przedmiotów nie jest określony identyfikator produktu.")),
                  !c.ok)
            << msg.toStdString();
    }
}

// Orders of patients without PESEL all share the one placeholder number, so their
// quantities are never counted against one another; a registered patient's are.
TEST_F(RulesValidTest, QuantityLimitsSkipPatientsWithoutPesel)
{
    const QString bezPesel = QStringLiteral("00000000000");
    // Each PESEL gets the same stored card order with A waiting until 2009-12-01. Only the kPesel
    // run counts it, and that run fails under PoleLimitIlosci.
    for (const QString &pesel : {bezPesel, kPesel}) {
        SCOPED_TRACE(pesel.toStdString());
        conn->execute(QStringLiteral("DELETE FROM T_WNIOSKI"));
        conn->execute(QStringLiteral("DELETE FROM T_WNIOSKI_POZYCJE"));
        Stored s;
        s.pesel = pesel;
        s.rodzaj = QStringLiteral("K");
        s.nr = QStringLiteral("NR-NEW");
        s.pozycje = {{.kod = QStringLiteral("A"), .karencja = QDate(2009, 12, 1)}};
        addStored(s);
        auto w = valid();
        w->setPesel(pesel);
        std::int32_t code = -1;
        QString msg;
        EXPECT_EQ(wniosekRules::ValidWniosek(*w, code, msg), pesel == bezPesel) << msg.toStdString();
        EXPECT_EQ(code, pesel == bezPesel ? -1 : std::int32_t(wniosekRules::PoleLimitIlosci));
    }
}

// With gUIVersion 1 the unknown PESEL is not looked up, so validation gets past the patient and
// fails later.
TEST_F(RulesValidTest, WorkMode1LooksUpNoPatient)
{
    Global::gUIVersion = 1;
    auto w = valid();
    w->setPesel(QStringLiteral("02070803628"));
    std::int32_t code = -1;
    QString msg;
    EXPECT_FALSE(wniosekRules::ValidWniosek(*w, code, msg));
    EXPECT_EQ(code, 8);  // the branch, looked up in the contract, comes next
}

TEST_F(RulesValidTest, ConfirmableFindingsAreGatheredWithTheLastCode)
{
    // Finding for a monthly item on an order that is not a card; it is used alone and joined with
    // the range finding.
    const QString t21 = QStringLiteral("Przedmiot: MC może być realizowany tylko na podstawie karty vivedizirade "
                                       "comiesięcznego. Należy wybrać rodzaj zlecenia dla wniosku: Karta vivedizirade.");
    struct Case {
        const char *name;
        std::function<void(RulesValidTest &, wniosekProps &)> change;
        std::int32_t code;
        QString msg;
    };
    const std::vector<Case> cases = {
        {"deleted order with the number",
         [](auto &t, wniosekProps &) {
             Stored s;
             s.nr = QStringLiteral("NR-NEW");
             s.aktywny = QStringLiteral("0");
             t.addStored(s);
         },
         20,
         QStringLiteral("Istnieje nieaktywny wniosek o podanym numerze dokumentu!\r\nCzy kontynuować i zapisać wniosek "
                        "z podanym numerem?") + kPytanie},
        {"monthly item on a confirmed order",
         [](auto &t, wniosekProps &w) { t.setPozycje(w, {{.kod = QStringLiteral("MC")}}); }, 21, t21 + kPytanie},
        {"monthly item and sequence number beyond the branch range",
         [](auto &t, wniosekProps &w) {
             // Two findings are gathered here: MC's kind finding and lp 201 beyond F2's range of
             // 100 to 200. They are joined by kCrLf, and the reported code is 28, the range
             // finding's, since it comes last.
             Global::gObowiazujeKomunikat21 = QDate(2009, 1, 1);
             t.addBranch(QStringLiteral("F2"), 100, 200);
             w.setKodOddzialu(QStringLiteral("F2"));
             w.setlpWniosku(Decimal(201));
             t.setPozycje(w, {{.kod = QStringLiteral("MC")}});
         },
         28,
         t21 + kCrLf + QStringLiteral("Przekroczono zdefiniowany dla filii zakres numerów porządkowych. [100] - [200]") +
             kPytanie},
        {"supply item on a repair order",
         [](auto &, wniosekProps &w) { w.setTypZlecenia(QStringLiteral("N")); }, 19,
         QStringLiteral("Dla wniosku typu 'naprawa' wszystkie pozycje powinny dotyczyć naprawy!") + kPytanie},
        {"repair on a supply order",
         [](auto &t, wniosekProps &w) {
             t.setPozycje(w, {{.kod = QStringLiteral("A")}, {.kod = QStringLiteral("NAP"), .typ = QStringLiteral("N")}});
         },
         19, QStringLiteral("Dla wniosku typu 'zaopatrzenie' wszystkie pozycje powinny dotyczyć vivedizirade!") + kPytanie},
        {"card position without supply period",
         [](auto &, wniosekProps &w) {
             w.setRodzaj(QStringLiteral("K"));
             // dataZlecenia is set so that the card's hard rule 23 passes, leaving only the
             // missing-period finding (25).
             w.setdataZlecenia(kData);
         },
         25,
         QStringLiteral("Dla przedmiotów wymienionych poniżej nie podano okresu obowiązywania.\r\nPrzedmioty : A; ") +
             kPytanie},
        {"card period already supplied",
         [](auto &t, wniosekProps &w) {
             // The stored card NR-NEW already supplied A for 200905/1, the same month as the new
             // position, which gives the already-supplied finding.
             w.setRodzaj(QStringLiteral("K"));
             w.setdataZlecenia(kData);
             Stored s;
             s.rodzaj = QStringLiteral("K");
             s.nr = QStringLiteral("NR-NEW");
             s.pozycje = {{.kod = QStringLiteral("A"), .od = QStringLiteral("200905"), .dlugosc = 1}};
             t.addStored(s);
             t.setPozycje(w, {okres({.kod = QStringLiteral("A")}, 1)});
         },
         25,
         QStringLiteral("Dla karty vivedizirade: NR-NEW, dla środków wymienionych poniżej wydano już środki w okresie, "
                        "którego dotyczy zaopatrzenie.\r\nPrzedmioty : A; ") + kPytanie},
        {"quantity within another order's waiting period",
         [](auto &t, wniosekProps &) {
             // The stored waiting period makes the quantity finding (17) list A with the new
             // order's own waiting date, 2009-06-01, the date the first test sees written to
             // Karencja.
             Stored s;
             s.rodzaj = QStringLiteral("K");
             s.nr = QStringLiteral("NR-NEW");
             s.pozycje = {{.kod = QStringLiteral("A"), .karencja = QDate(2009, 12, 1)}};
             t.addStored(s);
         },
         17,
         QStringLiteral("Dla przedmiotów wymienionych poniżej przekroczono dopuszczalny limit ilościowy w okresie "
                        "karencji wniosku.\r\nPrzedmioty : A [2009-06-01]; ") + kPytanie},
        {"zero gross amount",
         [](auto &t, wniosekProps &w) { t.setPozycje(w, {{.kod = QStringLiteral("A"), .brutto = QStringLiteral("0")}}); },
         12,
         QStringLiteral("Dla przedmiotów wymienionych poniżej nie podano kwoty brutto lub ilości.\r\nPrzedmioty : A; ") +
             kPytanie},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Same reset as the hard-rule loop, minus the settings, which no case here changes.
        conn->execute(QStringLiteral("DELETE FROM T_WNIOSKI"));
        conn->execute(QStringLiteral("DELETE FROM T_WNIOSKI_POZYCJE"));
        Global::gObowiazujeKomunikat21 = QDate();
        auto w = valid();
        c.change(*this, *w);
        std::int32_t code = -1;
        QString msg;
        EXPECT_FALSE(wniosekRules::ValidWniosek(*w, code, msg));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(msg, c.msg);
        // Every one of these codes asks for confirmation.
        EXPECT_TRUE(wniosekRules::IsPotwierdzenie(code));
    }
}

// Only the upper end of a range is tested. F2 (100 to 200) flags 201 but not 50 below it, and F3,
// with an upper end of 0, flags nothing. F1, the installation's branch, uses the 10 to 20 range
// from the settings.
TEST_F(RulesValidTest, SequenceNumberRangeTestsOnlyTheUpperEnd)
{
    Global::gObowiazujeKomunikat21 = QDate(2009, 1, 1);
    addBranch(QStringLiteral("F2"), 100, 200);
    addBranch(QStringLiteral("F3"), 100, 0);
    settings([](ustawieniaProps &s) {
        s.setKodOddzialu(QStringLiteral("F1"));
        s.setUzywajZakresowPrzyGeneracjiLp(1);  // the installation's range counts only then
        s.setLpWnioskuOd(Decimal(10));
        s.setLpWnioskuDo(Decimal(20));
    });
    struct Case {
        const char *filia;
        qint64 lp;
        bool found;
    } cases[] = {
        {"F2", 200, false}, {"F2", 201, true}, {"F2", 50, false}, {"F3", 5000, false},
        {"F1", 21, true},   // the settings' range for the installation's own branch
        {"F1", 20, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.filia) + " " + std::to_string(c.lp));
        auto w = valid();
        w->setKodOddzialu(QString::fromLatin1(c.filia));
        w->setlpWniosku(Decimal(c.lp));
        std::int32_t code = -1;
        QString msg;
        EXPECT_EQ(wniosekRules::ValidWniosek(*w, code, msg), !c.found) << msg.toStdString();

        // 28 for a number beyond the range; otherwise code is untouched.
        EXPECT_EQ(code, c.found ? 28 : -1);
    }
}

// A separate suite name for the report tests, reusing valid() and okres().
class RulesWeryfikacjaTest : public RulesValidTest {};

// With no finding the report returns true and appends nothing.
TEST_F(RulesWeryfikacjaTest, NoFindingLeavesTheTextAlone)
{
    auto w = valid();
    QString text = QStringLiteral("wcześniej");
    EXPECT_TRUE(wniosekRules::ValidWniosekWeryfikacjaRpt(*w, text));
    EXPECT_EQ(text, "wcześniej");
}

// Findings come in one fixed order, each on its own line. Text already in the string is kept and
// followed by a line break unless it is only blanks. Each finding lists codes in its own style: in
// parentheses joined by ", " or "; ", one per line, or with amounts.
TEST_F(RulesWeryfikacjaTest, FindingsAppearInTableOrderEachOnItsOwnLine)
{
    struct Case {
        const char *name;
        QString before;
        std::function<void(RulesWeryfikacjaTest &, wniosekProps &)> change;
        QString after;
    };
    const std::vector<Case> cases = {
        {"several findings", QString(),
         [](auto &t, wniosekProps &w) {
             w.setNrDokumentu(QString());
             w.setTypZlecenia(QStringLiteral("N"));
             // A with gross 0 and MC with quantity 0 both exceed an allowed refund of 0,00, and
             // both appear in the zero-value finding.
             t.setPozycje(w, {{.kod = QStringLiteral("A"), .brutto = QStringLiteral("0")},
                              {.kod = QStringLiteral("MC"), .ilosc = 0}});
         },
         QStringLiteral("Brak numeru dokumentu dla wniosku.\r\nNa wniosku rodzaju: ‘Wniosek potwierdzony’ znajdują się "
                        "przedmioty (MC), które mogą być realizowane tylko na podstawie karty vivedizirade "
                        "comiesięcznego.\r\nNa wniosku typu 'naprawa' nie wszystkie dodane do wniosku przedmioty (A, MC) "
                        "dotyczą naprawy.\r\nNa wniosku znajdują się przedmioty dla których podana kwota refundacji "
                        "jest większa od dopuszczalnej.\r\nA; kwota refundacji: 70,00 ; dopuszczalna kwota: "
                        "0,00\r\nMC; kwota refundacji: 70,00 ; dopuszczalna kwota: 0,00\r\nNa wniosku znajdują się przedmioty (A; MC), dla których nie podano kwoty "
                        "brutto lub ilości.")},
        {"blanks before stay without a line break", QStringLiteral("  "),
         [](auto &, wniosekProps &w) { w.setNrDokumentu(QString()); },
         QStringLiteral("  Brak numeru dokumentu dla wniosku.")},
        {"text before gets a line break", QStringLiteral("X"),
         [](auto &, wniosekProps &w) { w.setNrDokumentu(QString()); },
         QStringLiteral("X\r\nBrak numeru dokumentu dla wniosku.")},
        {"list of three codes", QString(),
         [](auto &t, wniosekProps &w) {
             t.setPozycje(w, {{.kod = QStringLiteral("A"), .kodSwiadczenia = QString()},
                              {.kod = QStringLiteral("B"), .kodSwiadczenia = QString()},
                              {.kod = QStringLiteral("C"), .kodSwiadczenia = QString()}});
             // B and C are added to the catalogue so that only the missing benefit code is
             // reported; the X case below shows what an item missing from the catalogue adds.
             t.addItem({.kod = QStringLiteral("B")});
             t.addItem({.kod = QStringLiteral("C")});
         },
         QStringLiteral("Na wniosku znajdują się przedmioty, dla których nie podano kodu świadczenia.\r\nA\r\nB\r\nC")},
        {"benefit code, product, contract and disease", QString(),
         [](auto &t, wniosekProps &w) {
             // X is not in the catalogue, so its benefit code mismatches, it lacks a product id
             // and a contract entry, and its allowed refund is 0,00.
             w.setKodSchorzenia(QString());
             t.setPozycje(w, {{.kod = QStringLiteral("X"), .kodSwiadczenia = QStringLiteral("KS1"), .idProdHandl = 0}});
         },
         QStringLiteral("Na wniosku znajdują się przedmioty, dla których kod świadczenia nie zgadza się z kodem "
                        "świadczenia wynikającym ze słownika.\r\nX\r\nNa wniosku znajdują się przedmioty, dla których nie "
                        "podano identyfikatora produktu.\r\nX\r\nNa wniosku znajdują się przedmioty, których nie ma w "
                        "aktualnie wczytanej umowie.\r\nX\r\nNa wniosku brak kodu schorzenia.\r\nNa wniosku znajdują się "
                        "przedmioty dla których podana kwota refundacji jest większa od dopuszczalnej.\r\nX; kwota "
                        "refundacji: 70,00 ; dopuszczalna kwota: 0,00")},
        {"card: no period, supplied period", QString(),
         [](auto &t, wniosekProps &w) {
             // The stored card K-9 already supplied A for 200905/1, the same month as the new A
             // position, and NAP is given no period.
             w.setRodzaj(QStringLiteral("K"));
             w.setNrDokumentu(QStringLiteral("K-9"));
             Stored s;
             s.rodzaj = QStringLiteral("K");
             s.nr = QStringLiteral("K-9");
             s.pozycje = {{.kod = QStringLiteral("A"), .od = QStringLiteral("200905"), .dlugosc = 1}};
             t.addStored(s);
             t.setPozycje(w, {okres({.kod = QStringLiteral("A")}, 1), {.kod = QStringLiteral("NAP")}});
         },
         QStringLiteral("Na wniosku znajdują się przedmioty dla których nie podano okresu obowiązywania.\r\nNAP\r\nDla "
                        "karty vivedizirade: K-9, dla wymienionych środków wydano już środki w okresie, którego dotyczy "
                        "zaopatrzenie.\r\nA")},
        // Both orders lack a sequence number: that is no shared number.
        {"document realised before, no sequence number", QString(),
         [](auto &t, wniosekProps &) {
             Global::gObowiazujeKomunikat21 = QDate(2009, 1, 1);
             Stored s;
             s.nr = QStringLiteral("NR-NEW");
             t.addStored(s);
         },
         QStringLiteral("Wniosek o podanym numerze dokumentu był już zrealizowany.\r\nNa wniosku brak numeru "
                        "porządkowego.")},
        {"no positions", QString(),
         [](auto &t, wniosekProps &w) {
             w.setPesel(QStringLiteral("00000000000"));
             t.setPozycje(w, {});
         },
         QStringLiteral("Brak przedmiotów na wniosku.")},
    };
    // Each case gets a fresh valid() order after the stored orders and gObowiazujeKomunikat21,
    // which the lambdas change, are reset.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conn->execute(QStringLiteral("DELETE FROM T_WNIOSKI"));
        conn->execute(QStringLiteral("DELETE FROM T_WNIOSKI_POZYCJE"));
        Global::gObowiazujeKomunikat21 = QDate();
        auto w = valid();
        c.change(*this, *w);
        QString text = c.before;
        EXPECT_FALSE(wniosekRules::ValidWniosekWeryfikacjaRpt(*w, text));
        EXPECT_EQ(text.toStdString(), c.after.toStdString());
    }
}

}  // namespace
}  // namespace orderstest
