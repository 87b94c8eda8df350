/*
 * Checks wniosekRules' rules over an order's positions: repair and supply type tests that return
 * matching codes joined by ", ", a monthly-supply lookup in the catalogue, an equal-period check,
 * rules that list the codes of qualifying rows, and overlap of card periods with stored orders.
 * With no positions the listing rules return false, and whether they leave their output alone or
 * clear it depends on the rule.
 */
#include "orders/tests/rulesdb.h"
#include "orders/wniosekrules.h"
#include <gtest/gtest.h>

namespace orderstest {
namespace {

class RulesPozycjeTest : public RulesDb {};

// Position carrying only a code and a type letter.
Poz typu(const char *kod, const char *typ)
{
    Poz p;
    p.kod = QString::fromLatin1(kod);
    p.typ = QString::fromLatin1(typ);
    return p;
}

TEST_F(RulesPozycjeTest, RepairAndSupplyRulesListTheirCodes)
{
    // Type letters match in either case, so "s" counts as supply and "n" as repair. Positions with
    // an empty code are left out, and a code is listed once per position, which is why B2 appears
    // twice.
    auto mixed = order({typu("A1", "S"), typu("B2", "N"), typu("C3", "s"), typu("", "S"), typu("B2", "n")});
    QString kody = QStringLiteral("x");
    EXPECT_FALSE(wniosekRules::WszystkiePozycjeToNaprawa(*mixed, kody));
    EXPECT_EQ(kody, "A1, C3");
    EXPECT_TRUE(wniosekRules::SaPozycjeNaprawy(*mixed, kody));
    EXPECT_EQ(kody, "B2, B2");

    // A repair position together with an empty-code supply position still counts as all-repair,
    // with an empty list.
    auto naprawy = order({typu("B2", "N"), typu("", "S")});
    EXPECT_TRUE(wniosekRules::WszystkiePozycjeToNaprawa(*naprawy, kody));
    EXPECT_EQ(kody, "");

    // With no positions the three listing rules return false without writing kody, while the
    // equal-period check holds.
    auto pusty = order();
    kody = QStringLiteral("bez zmian");
    EXPECT_FALSE(wniosekRules::WszystkiePozycjeToNaprawa(*pusty, kody));
    EXPECT_FALSE(wniosekRules::SaPozycjeNaprawy(*pusty, kody));
    EXPECT_FALSE(wniosekRules::SaPozycjeZaopatrzenieComiesieczne(*pusty, kody));
    EXPECT_TRUE(wniosekRules::JednakoweOkresyVivedizirade(*pusty));
    EXPECT_EQ(kody, "bez zmian");
}

// Only catalogue items flagged comiesieczne count. NIEMA, missing from the catalogue, is skipped,
// and MC is listed once per position.
TEST_F(RulesPozycjeTest, MonthlySupplyItemsComeFromTheCatalogue)
{
    addItem({.kod = QStringLiteral("MC"), .comiesieczne = true});
    addItem({.kod = QStringLiteral("ZW")});
    auto w = order({{.kod = QStringLiteral("ZW")}, {.kod = QStringLiteral("MC")}, {.kod = QStringLiteral("NIEMA")},
                    {.kod = QStringLiteral("MC")}});
    QString kody;
    EXPECT_TRUE(wniosekRules::SaPozycjeZaopatrzenieComiesieczne(*w, kody));
    EXPECT_EQ(kody, "MC, MC");
    auto bez = order({{.kod = QStringLiteral("ZW")}});
    kody.clear();
    EXPECT_FALSE(wniosekRules::SaPozycjeZaopatrzenieComiesieczne(*bez, kody));
}

TEST_F(RulesPozycjeTest, JednakoweOkresyVivedizirade)
{
    struct Case {
        std::vector<std::optional<int>> dlugosci;
        bool jednakowe;
    } cases[] = {
        {{3, 3, std::nullopt}, false},
        {{std::nullopt, std::nullopt}, true},
        {{2, 2, 2}, true},
        {{std::nullopt, 0}, true},  // no period reads as 0
    };
    for (const Case &c : cases) {
        std::vector<Poz> pozycje;
        for (const auto &dl : c.dlugosci)
            pozycje.push_back({.kod = QStringLiteral("A"), .od = dl ? QStringLiteral("200805") : QString(), .dlugosc = dl});
        auto w = order(pozycje);
        EXPECT_EQ(wniosekRules::JednakoweOkresyVivedizirade(*w), c.jednakowe);
    }
}

// Rows of one code that qualify one after another are named once per run: rows 1 and 2 are both A
// with gross 0 and give a single "A", and row 4's A, coming after B, starts a new run. A row that
// does not qualify also ends a run, so BrakOkresuObowiazywania, skipping row 2 with its period,
// names A, B, A, C. C is not in the catalogue, so its KS3 counts as a wrong benefit code and
// BrakSrodkaNaUmowie names it.
TEST_F(RulesPozycjeTest, ListRulesNameEachRunOfQualifyingRowsOnce)
{
    addItem({.kod = QStringLiteral("A"), .kodSwiadczenia = QStringLiteral("KS1")});
    addItem({.kod = QStringLiteral("B"), .kodSwiadczenia = QStringLiteral("KS2")});
    auto w = order({
        {.kod = QStringLiteral("A"), .brutto = QStringLiteral("0"), .kodSwiadczenia = QStringLiteral("")},
        {.kod = QStringLiteral("A"), .brutto = QStringLiteral("0"), .od = "200805", .dlugosc = 1, .idProdHandl = 0},
        {.kod = QStringLiteral("B"), .ilosc = 3, .brutto = QStringLiteral("0"), .kodSwiadczenia = QStringLiteral("KS9")},
        {.kod = QStringLiteral("A"), .ilosc = 0, .brutto = QStringLiteral("120"), .kodSwiadczenia = QStringLiteral("KS1")},
        {.kod = QStringLiteral("C"), .kodSwiadczenia = QStringLiteral("KS3"), .idProdHandl = 0},
    });
    struct Case {
        const char *name;
        bool (*rule)(const wniosekProps &, QStringList &);
        bool result;
        QStringList lista;
    } cases[] = {
        {"ZeroweWartosci", wniosekRules::ZeroweWartosci, true, {"A", "B", "A"}},
        {"BrakOkresuObowiazywania", wniosekRules::BrakOkresuObowiazywania, true, {"A", "B", "A", "C"}},
        {"BrakIdProduktuHandlowego", wniosekRules::BrakIdProduktuHandlowego, true, {"A", "C"}},
        {"BrakKoduSwiadczenia", wniosekRules::BrakKoduSwiadczenia, true, {"A"}},
        {"NiepoprawnyKoduSwiadczenia", wniosekRules::NiepoprawnyKoduSwiadczenia, true, {"B", "C"}},
        {"BrakSrodkaNaUmowie", wniosekRules::BrakSrodkaNaUmowie, true, {"C"}},
    };
    auto pusty = order();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lista{QStringLiteral("stare")};
        EXPECT_EQ(c.rule(*w, lista), c.result);
        EXPECT_EQ(lista, c.lista);
        // The empty order reuses the list left by the previous call, showing that these rules
        // clear it even when they return false.
        EXPECT_FALSE(c.rule(*pusty, lista));
        EXPECT_TRUE(lista.isEmpty());
    }
}

// Only B is in the catalogue: the leading A, A run gives one entry and the A after B gives
// another.
TEST_F(RulesPozycjeTest, BrakSrodkaNaUmowieLooksEachRunOfEqualCodesUpOnce)
{
    addItem({.kod = QStringLiteral("B")});
    auto w = order({{.kod = QStringLiteral("A")}, {.kod = QStringLiteral("A")}, {.kod = QStringLiteral("B")},
                    {.kod = QStringLiteral("A")}});
    QStringList lista;
    EXPECT_TRUE(wniosekRules::BrakSrodkaNaUmowie(*w, lista));
    EXPECT_EQ(lista, (QStringList{"A", "A"}));
}

// The stored A covers March to April 2008. The new A positions, January to March and April, both
// overlap it, yet A is listed only once. B's January to March misses the stored April, and the
// January period under KARTA-2 belongs to another card.
TEST_F(RulesPozycjeTest, SaPokrywajaceSieOkresyVivediziradeAgainstEarlierIssuesOnTheSameCard)
{
    Stored earlier;
    earlier.nr = QStringLiteral("KARTA-1");
    earlier.rodzaj = QStringLiteral("K");
    earlier.pozycje = {{.kod = QStringLiteral("A"), .od = "200803", .dlugosc = 2},
                       {.kod = QStringLiteral("B"), .od = "200804", .dlugosc = 1}};
    addStored(earlier);
    Stored other = earlier;  // another card: never counts
    other.nr = QStringLiteral("KARTA-2");
    other.pozycje = {{.kod = QStringLiteral("B"), .od = "200801", .dlugosc = 1}};
    addStored(other);

    auto w = order({{.kod = QStringLiteral("A"), .od = "200801", .dlugosc = 3},
                    {.kod = QStringLiteral("B"), .od = "200801", .dlugosc = 3},
                    {.kod = QStringLiteral("A"), .od = "200804", .dlugosc = 1}});
    w->setRodzaj(QStringLiteral("K"));
    w->setNrDokumentu(QStringLiteral("KARTA-1"));
    QStringList lista;
    EXPECT_TRUE(wniosekRules::SaPokrywajaceSieOkresyVivedizirade(*w, lista));
    EXPECT_EQ(lista, QStringList{"A"});

    auto pusty = order();
    EXPECT_FALSE(wniosekRules::SaPokrywajaceSieOkresyVivedizirade(*pusty, lista));
}

}  // namespace
}  // namespace orderstest
