/*
 * Tests of the srodek checks and services, each run against a fresh CatalogueDb whose helper rows
 * go straight into the tables. The first test probes the field checks at their boundary values.
 * The fixture's complete() fills a record that ValidSrodek accepts, and each case then breaks one
 * field. Later tests cover Save and Load into the catalogue or a contract, the price limit read
 * against the settings row, and DopuszczalnaIlosc, which weighs a quantity against the item's
 * limit and the positions already stored for the patient.
 */
#include "catalogue/srodek.h"
#include "catalogue/tests/cataloguedb.h"
#include <gtest/gtest.h>

using cataloguetest::CatalogueDb;

TEST(SrodekFieldChecks, AcceptTheLimitsAndRefuseBeyond)
{
    // Strings exactly at the limits: 16 characters for both codes and 255 for the description. One
    // character more must be refused.
    const QString s16(16, QLatin1Char('x'));
    const QString s255(255, QLatin1Char('x'));
    EXPECT_TRUE(srodek::ValidKod(s16));
    EXPECT_FALSE(srodek::ValidKod(s16 + QLatin1Char('x')));
    // An empty code passes this length check. The missing code is caught by ValidSrodek instead,
    // as in the "no code" case below.
    EXPECT_TRUE(srodek::ValidKod(QString()));
    EXPECT_TRUE(srodek::ValidKodWgRozp(s16));
    EXPECT_FALSE(srodek::ValidKodWgRozp(s16 + QLatin1Char('x')));
    EXPECT_TRUE(srodek::ValidOpis(s255));
    EXPECT_FALSE(srodek::ValidOpis(s255 + QLatin1Char('x')));

    // Raw currency amounts. The price limit must be above 0, and 1000001 still passes. The refund
    // accepts 0 through 1000000 and refuses 1000001. -1 fails both.
    const struct {
        std::int64_t raw;
        bool limit;
        bool refund;
    } amounts[] = {
        {-1, false, false}, {0, false, true}, {1, true, true}, {1000000, true, true}, {1000001, true, false},
    };
    for (const auto &a : amounts) {
        // Puts the raw amount into any failure message, so the failing row of the table can be
        // told apart.
        SCOPED_TRACE(a.raw);
        EXPECT_EQ(srodek::ValidLimitCenowy(Currency::fromRaw(a.raw)), a.limit);
        EXPECT_EQ(srodek::ValidRefundacja(Currency::fromRaw(a.raw)), a.refund);
    }
    // The quantity limit must be at least 1. For the usage period, 0 is refused and 255 accepted.
    EXPECT_FALSE(srodek::ValidLimitIlosciowy(0));
    EXPECT_FALSE(srodek::ValidLimitIlosciowy(-1));
    EXPECT_TRUE(srodek::ValidLimitIlosciowy(1));
    EXPECT_FALSE(srodek::ValidOkresUzytkowania(0));
    EXPECT_TRUE(srodek::ValidOkresUzytkowania(255));
}

namespace {

// Google Test builds a new fixture for each test, so rows written in one test never reach another.
class SrodekTest : public ::testing::Test {
protected:
    CatalogueDb db;

    // Sets every field ValidSrodek looks at, so the record passes with no finding. Callers then
    // change one field at a time.
    static void complete(srodekProps &p, const QString &kod)
    {
        p.setKod(kod);
        p.setKodSwiadczenia(QStringLiteral("36.18"));
        p.setOpis(QStringLiteral("Kula"));
        p.setKodWgRozporzadzenia(QStringLiteral("R1"));
        p.setIloscSztuk(Decimal(1));
        p.setokres(6);
    }
};

}  // namespace

TEST_F(SrodekTest, ValidSrodekStopsAtTheFirstHardFinding)
{
    // A stored A01 row makes the first case's code a duplicate.
    db.addItem({QStringLiteral("A01")});
    // Each case gives the code and message ValidSrodek must report when it stops at the first hard
    // finding. In the first case the duplicate code wins over the cleared benefit code,
    // description and group. In the last case a record with id 1 may keep the taken code A01, so
    // the missing group is what gets reported.
    const struct {
        const char *name;
        std::function<void(srodekProps &)> change;
        int code;
        const char *msg;
    } cases[] = {
        {"code taken by a new record", [](srodekProps &p) {
             p.setKod("a01");
             p.setKodSwiadczenia("");
             p.setOpis("");
             p.setRodzaj("");
         }, 0,
         "W bazie istnieje pozycja o takim kodzie!"},
        {"no code", [](srodekProps &p) { p.setKod(""); }, 0, "Proszę wprowadzić kod środka."},
        {"no benefit code", [](srodekProps &p) { p.setKodSwiadczenia(" "); }, 10, "Proszę określić kod świadczenia."},
        {"no description", [](srodekProps &p) { p.setOpis(""); }, 1, "Proszę wprowadzić opis środka."},
        {"no group", [](srodekProps &p) { p.setRodzaj(""); }, 2, "Proszę określić rodzaj środka."},
        {"a stored record keeps its code", [](srodekProps &p) { p.setKod("A01"); p.setid(1); p.setRodzaj(""); }, 2,
         "Proszę określić rodzaj środka."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        srodekProps p;
        complete(p, QStringLiteral("B01"));
        c.change(p);
        int code = -1;
        // The message starts non-empty, and the expected message matches it whole. This shows that
        // a hard finding replaces the message rather than appending to it.
        QString msg = QStringLiteral("poprzedni");
        EXPECT_FALSE(srodek::ValidSrodek(p, code, msg));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(msg, QString::fromUtf8(c.msg));
    }
}

TEST_F(SrodekTest, ValidSrodekAppendsTheWarningsAndAsks)
{
    srodekProps p;
    complete(p, QStringLiteral("B01"));
    int code = -1;
    // With nothing to warn about, ValidSrodek returns true and leaves both code and msg as they
    // were.
    QString msg = QStringLiteral("x");
    EXPECT_TRUE(srodek::ValidSrodek(p, code, msg));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(msg, "x");

    // Clearing the regulation code, the quantity and the period gives three warnings, each
    // appended after a newline and followed by the closing question. The code is 6, which
    // IsWarning counts as a warning.
    p.setKodWgRozporzadzenia(QString());
    p.setIloscSztuk(Decimal());
    p.setokres(0);
    msg.clear();
    EXPECT_FALSE(srodek::ValidSrodek(p, code, msg));
    EXPECT_EQ(code, 6);
    EXPECT_TRUE(srodek::IsWarning(code));
    EXPECT_EQ(msg, QStringLiteral("\nBrak kodu wg rozporządzenia uniemożliwi wygenerowanie sprawozdzania do JUV."
                                  "\nNie określono limitu ilościowego. Brak tej informacji będzie miał wpływ na błędne "
                                  "wyliczanie kwoty refundacji."
                                  "\nNie podano długości okresu. Brak tej informacji będzie miał wpływ na błędne "
                                  "wyliczenie daty karencji."
                                  "\nZapisać informacje o środku bez kompletu wymaganych informacji?"));

    // With the period set again only two warnings remain and the code becomes 5, so the code
    // follows the set of warnings found.
    p.setokres(3);
    msg.clear();
    EXPECT_FALSE(srodek::ValidSrodek(p, code, msg));
    EXPECT_EQ(code, 5);
}

TEST_F(SrodekTest, SavesOnlyDirtyRecordsAndChoosesInsertOrUpdateById)
{
    srodekProps p;
    complete(p, QStringLiteral("B01"));
    p.setidUmowa(9);  // a dirty record without id goes into the catalogue all the same
    QString msg;
    // Save writes a dirty record without an id as a new catalogue row and leaves the dirty flag
    // set.
    ASSERT_TRUE(srodek::Save(p, msg)) << msg.toStdString();
    EXPECT_TRUE(p.IsDirty());
    EXPECT_EQ(db.items(), 1);

    // Load by code fills in the stored row's id, so the next Save of the changed record updates
    // that row instead of inserting.
    srodekProps loaded;
    loaded.setKod(QStringLiteral("B01"));
    ASSERT_TRUE(srodek::Load(loaded, msg));
    EXPECT_GT(loaded.id(), 0);
    loaded.setOpis(QStringLiteral("Kula zmieniona"));
    ASSERT_TRUE(srodek::Save(loaded, msg));
    EXPECT_EQ(db.column(QStringLiteral("B01"), QStringLiteral("Opis")), "Kula zmieniona");

    // The description is changed behind the record's back. Once the record is marked clean, Save
    // writes nothing and the outside change survives.
    db.conn().execute(QStringLiteral("Update T_PRZEDMIOTY Set Opis = 'z boku'"));
    loaded.setIsDirty(false);
    ASSERT_TRUE(srodek::Save(loaded, msg));
    EXPECT_EQ(db.column(QStringLiteral("B01"), QStringLiteral("Opis")), "z boku");

    // Load into an empty shared_ptr creates a new record with id 0.
    std::shared_ptr<srodekProps> made;
    ASSERT_TRUE(srodek::Load(made, msg));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->id(), 0);

    // The lookup matches the code without regard to case and gives an empty string for an unknown
    // code.
    EXPECT_EQ(srodek::GetSrodekOpis(QStringLiteral("b01")), "z boku");
    EXPECT_EQ(srodek::GetSrodekOpis(QStringLiteral("X")), "");
    EXPECT_TRUE(srodek::ExistKod(QStringLiteral("B01"), msg));
    EXPECT_FALSE(srodek::ExistKod(QStringLiteral("B02"), msg));
}

TEST_F(SrodekTest, LoadsAContractItemWhenTheRecordNamesAContract)
{
    db.addItem({QStringLiteral("K01"), QStringLiteral("z katalogu")});
    // K01 exists both in the catalogue and as item 41 of contract 4, with different descriptions.
    // The description read shows which source was used.
    db.addContractItem(4, 41, QStringLiteral("K01"), QStringLiteral("z umowy"));
    // One period covering all of 2009, so the issue date 2009-05-05 falls inside it.
    db.addContractPeriod(41, 4, {QDate(2009, 1, 1), QDate(2009, 12, 31), "5", "1", 100, 1, "R", "N"});
    QString msg;
    srodekProps byCode;
    // A record that names contract 4 is read from the contract item matching code and issue date,
    // and takes the contract item's id, 41.
    byCode.setidUmowa(4);
    byCode.setKod(QStringLiteral("K01"));
    byCode.setdataWydania(QDate(2009, 5, 5));
    ASSERT_TRUE(srodek::Load(byCode, msg));
    EXPECT_EQ(byCode.Opis(), "z umowy");
    EXPECT_EQ(byCode.id(), 41);

    // With an id and no code, the contract item is found by id and its code filled in.
    srodekProps byId;
    byId.setidUmowa(4);
    byId.setid(41);
    ASSERT_TRUE(srodek::Load(byId, msg));
    EXPECT_EQ(byId.Kod(), "K01");

    // Without a contract the catalogue row is read.
    srodekProps catalogue;
    catalogue.setKod(QStringLiteral("K01"));
    ASSERT_TRUE(srodek::Load(catalogue, msg));
    EXPECT_EQ(catalogue.Opis(), "z katalogu");
}

TEST_F(SrodekTest, CalculatesThePriceLimitOfAPosition)
{
    // Each case gives the record's monthly and per-piece flags, price limit, quantity and quantity
    // limit, then the period length and card flag passed in, the settings switch, and the expected
    // limit. Traces: "plain" returns 123.4567 unchanged. Per piece multiplies by the quantity:
    // 10.5 × 3 = 31.5, and 0.3333 × 3 = 0.9999 with no rounding. Monthly with a quantity limit of
    // 0 multiplies by the length: 100 × 2 = 200 and 100 × 4 = 400. A supply card with the setting
    // on gives 200 where the other combinations give 300.
    const struct {
        const char *name;
        int monthly;
        int perPiece;
        const char *limit;
        const char *ilosc;
        const char *limitIlosciowy;
        int dlugosc;
        bool karta;
        int setting;
        const char *expected;
    } cases[] = {
        {"plain", 0, 0, "123.4567", "4", "4", 2, true, 1, "123.4567"},
        {"per piece", 0, 1, "10.5", "3", "3", 2, false, 0, "31.5"},
        {"per piece, fractional quantity, exact", 0, 1, "0.3333", "3", "3", 1, false, 0, "0.9999"},
        {"monthly per piece", 1, 1, "10", "2", "2", 5, false, 0, "60"},
        {"monthly without a quantity limit", 1, 0, "100", "0", "0", 2, true, 1, "200"},
        {"monthly without a quantity limit, setting off", 1, 0, "100", "0", "0", 2, false, 0, "200"},
        {"monthly with a limit", 1, 0, "100", "5", "5", 2, false, 0, "300"},
        {"monthly with a limit, setting on, order not a card", 1, 0, "100", "5", "5", 2, false, 1, "300"},
        {"monthly with a limit, setting on, supply card", 1, 0, "100", "5", "5", 2, true, 1, "200"},
        {"monthly with a limit, setting off, supply card", 1, 0, "100", "5", "5", 2, true, 0, "300"},
        {"quantity changed by the order, stored limit kept", 1, 0, "100", "1", "0", 4, false, 0, "400"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites the settings row for each case, so the switch CalculateLimitCenowy reads
        // follows the case. Payer branch 7 stays fixed.
        db.setSettings(7, c.setting);
        srodekProps p;
        p.setZaopatrzenieComiesieczne(c.monthly);
        p.setCenaJednostkowa(c.perPiece);
        p.setLimitCeny(*Currency::parse(QLatin1String(c.limit)));
        p.setIloscSztuk(*Decimal::parse(QLatin1String(c.ilosc)));
        p.setLimitIlosciowy(*Decimal::parse(QLatin1String(c.limitIlosciowy)));
        EXPECT_EQ(srodek::CalculateLimitCenowy(p, std::uint8_t(c.dlugosc), c.karta), *Decimal::parse(QLatin1String(c.expected)));
    }
}

TEST_F(SrodekTest, AllowsQuantitiesUpToTheLimitUnlessAlreadySupplied)
{
    // M01 and S01 both carry a price limit of 10 and a quantity of 2. M01 is then flagged monthly
    // by a direct update.
    const std::int32_t monthly = db.addItem({QStringLiteral("M01"), {}, "0", "1", "10", "2"});
    db.conn().execute(QStringLiteral("Update T_PRZEDMIOTY Set flgComiesieczne = 'T' Where Id = ?"), {Value(int(monthly))});
    db.addItem({QStringLiteral("S01"), {}, "0", "1", "10", "2"});
    const QString pesel = QStringLiteral("44051401359");
    // An earlier order on card K1 holds one left-side S01 piece with a waiting period to the end
    // of 2009. That period covers the date 2009-05-01 asked below.
    const std::int32_t earlier = db.addOrder(pesel, QStringLiteral("K1"), QDate(2009, 1, 10));
    db.addPosition(earlier, QStringLiteral("S01"), 1, QDate(2009, 12, 31), QStringLiteral("L"));

    // The monthly item allows 6 pieces but not 7. The plain item allows its quantity of 2 on card
    // K2 but not 3. On K1 the stored left-side piece refuses even 0 on the left side, yet allows 1
    // on the right. An unknown code allows only 0.
    const struct {
        const char *name;
        const char *kod;
        int ilosc;
        const char *karta;
        const char *side;
        bool allowed;
    } cases[] = {
        {"monthly, three times the limit", "M01", 6, "K1", "N", true},
        {"monthly, beyond", "M01", 7, "K1", "N", false},
        {"plain, the limit", "S01", 2, "K2", "L", true},
        {"plain, beyond", "S01", 3, "K2", "L", false},
        {"already supplied on the card", "S01", 0, "K1", "L", false},
        {"already supplied, other side", "S01", 1, "K1", "P", true},
        {"unknown item, nothing", "X01", 0, "K1", "N", true},
        {"unknown item, one", "X01", 1, "K1", "N", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(srodek::DopuszczalnaIlosc(QLatin1String(c.kod), 0, c.ilosc, QDate(2009, 5, 1), pesel, 0,
                                            QLatin1String(c.karta), QLatin1String(c.side)),
                  c.allowed);
    }

    // With the orders table gone the check cannot run, and it answers not allowed.
    db.conn().exec(QStringLiteral("DROP TABLE T_WNIOSKI"));
    EXPECT_FALSE(srodek::DopuszczalnaIlosc(QStringLiteral("S01"), 0, 1, QDate(2009, 5, 1), pesel, 0, QStringLiteral("K2"),
                                           QStringLiteral("L")));
}

TEST_F(SrodekTest, DopuszczalnaIloscReadsTheContractOfTheOrder)
{
    // Contract 3 item K01 with basis K. Its 2009 period has a quantity limit of 2 and period kind
    // M.
    db.addContractItem(3, 31, QStringLiteral("K01"), QStringLiteral("z umowy"), QStringLiteral("K"));
    db.addContractPeriod(31, 3, {QDate(2009, 1, 1), QDate(2009, 12, 31), "5", "2", 100, 1, "M", "N"});
    const QString pesel = QStringLiteral("44051401359");
    // Six pieces pass and seven fail under the contract's data. A 2010 date falls outside the only
    // period and allows nothing.
    EXPECT_TRUE(srodek::DopuszczalnaIlosc(QStringLiteral("K01"), 3, 6, QDate(2009, 5, 1), pesel, 0, QStringLiteral("K"), ""));
    EXPECT_FALSE(srodek::DopuszczalnaIlosc(QStringLiteral("K01"), 3, 7, QDate(2009, 5, 1), pesel, 0, QStringLiteral("K"), ""));
    EXPECT_FALSE(srodek::DopuszczalnaIlosc(QStringLiteral("K01"), 3, 1, QDate(2010, 5, 1), pesel, 0, QStringLiteral("K"), ""));
}
