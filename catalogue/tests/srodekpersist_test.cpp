/*
 * Tests of srodekPersist's reads and writes of catalogue rows and contract items, each against a
 * fresh CatalogueDb. fillAll sets every stored property away from its default, and expectSame
 * compares them one by one. A round trip through Insert and Load therefore shows any column that
 * is lost, swapped or rounded. Other tests cover the messages of a refused Insert, which rows Load
 * finds by id or by code, null columns read as defaults, Delete and UnDelete through Aktywny, the
 * code lookups, and LoadFromUmowy picking a contract period by issue date.
 */
#include "catalogue/srodekpersist.h"
#include "catalogue/tests/cataloguedb.h"
#include "testsupport/scripted.h"
#include <gtest/gtest.h>

using cataloguetest::CatalogueDb;

namespace {

class SrodekPersistTest : public ::testing::Test {
protected:
    CatalogueDb db;

    // A record with every stored property set away from its default.
    static void fillAll(srodekProps &p, const QString &kod)
    {
        p.setKod(kod);
        p.setOpis(QStringLiteral("Kula łokciowa z podparciem"));
        // Given as a raw amount, so any rounding on the way through the column shows in
        // expectSame.
        p.setLimitCeny(Currency::fromRaw(1234567));
        p.setRefundacja(Currency::fromWhole(70));
        p.setRodzaj(QStringLiteral("2"));
        p.setAktywny(QStringLiteral("1"));
        p.setIloscSztuk(*Decimal::parse("2.333333"));  // the column keeps six places
        p.setokres(12);
        p.setOkresJednostka(QStringLiteral("R"));
        p.setDataOd(Value(QDate(2008, 3, 1)));
        // All three flags are 1 here. EachFlagReadsBackFromItsOwnColumn then sets them one at a
        // time.
        p.setCenaJednostkowa(1);
        p.setZaopatrzenieComiesieczne(1);
        p.setTyp(QStringLiteral("S"));
        p.setWymaganeUmiejscowienie(1);
        p.setKodWgRozporzadzenia(QStringLiteral("R.12"));
        p.setKodSwiadczenia(QStringLiteral("36.18"));
    }
    static void expectSame(const srodekProps &a, const srodekProps &b)
    {
        EXPECT_EQ(a.Kod(), b.Kod());
        EXPECT_EQ(a.Opis(), b.Opis());
        EXPECT_EQ(a.LimitCeny(), b.LimitCeny());
        EXPECT_EQ(a.Refundacja(), b.Refundacja());
        EXPECT_EQ(a.Rodzaj(), b.Rodzaj());
        EXPECT_EQ(a.IloscSztuk(), b.IloscSztuk());
        EXPECT_EQ(a.okres(), b.okres());
        EXPECT_EQ(a.OkresJednostka(), b.OkresJednostka());
        // DataOd is a Value, so it is compared with Value::compare, and its display text is
        // printed on failure.
        EXPECT_EQ(Value::compare(a.DataOd(), b.DataOd()), 0) << a.DataOd().toDisplayString().toStdString();
        EXPECT_EQ(a.CenaJednostkowa(), b.CenaJednostkowa());
        EXPECT_EQ(a.ZaopatrzenieComiesieczne(), b.ZaopatrzenieComiesieczne());
        EXPECT_EQ(a.Typ(), b.Typ());
        EXPECT_EQ(a.WymaganeUmiejscowienie(), b.WymaganeUmiejscowienie());
        EXPECT_EQ(a.KodWgRozporzadzenia(), b.KodWgRozporzadzenia());
        EXPECT_EQ(a.KodSwiadczenia(), b.KodSwiadczenia());
    }
};

}  // namespace

TEST_F(SrodekPersistTest, RoundTripsACatalogueItem)
{
    srodekProps written;
    fillAll(written, QStringLiteral("P.01"));
    // The message starts non-empty to show that a successful Insert clears it.
    QString msg = QStringLiteral("stare");
    ASSERT_TRUE(srodekPersist::Insert(written, msg)) << msg.toStdString();
    EXPECT_EQ(msg, "");
    // Insert leaves the dirty flag set.
    EXPECT_TRUE(written.IsDirty());

    srodekProps read;
    read.setKod(QStringLiteral("p.01"));  // codes compare without regard to case
    ASSERT_TRUE(srodekPersist::Load(read, msg));
    EXPECT_GT(read.id(), 0);
    // Load clears the dirty flag of the record it fills.
    EXPECT_FALSE(read.IsDirty());
    expectSame(read, written);
    // LimitIlosciowy is read back equal to the stored quantity, 2.333333.
    EXPECT_EQ(read.LimitIlosciowy(), *Decimal::parse("2.333333"));

    // Update finds the row by its code alone.
    read.setid(0);
    read.setOpis(QStringLiteral("Kula"));
    // The empty amounts and the null date are written as nulls. The benefit code Empty is also
    // stored as null, as the checks below show.
    read.setLimitCeny(Currency());
    read.setRefundacja(Currency());
    read.setDataOd(Value::null());
    read.setKodSwiadczenia(QStringLiteral("Empty"));
    read.setCenaJednostkowa(0);
    ASSERT_TRUE(srodekPersist::Update(read, msg)) << msg.toStdString();
    EXPECT_EQ(db.column(QStringLiteral("P.01"), QStringLiteral("LimitCeny")), "<null>");
    EXPECT_EQ(db.column(QStringLiteral("P.01"), QStringLiteral("Refundacja")), "<null>");
    EXPECT_EQ(db.column(QStringLiteral("P.01"), QStringLiteral("KodSwiadczenia")), "<null>");
    // A unit-price flag of 0 is stored as N. The monthly flag, still 1, is stored as T.
    EXPECT_EQ(db.column(QStringLiteral("P.01"), QStringLiteral("flgJednostkowa")), "N");
    EXPECT_EQ(db.column(QStringLiteral("P.01"), QStringLiteral("flgComiesieczne")), "T");

    srodekProps again;
    again.setKod(QStringLiteral("P.01"));
    ASSERT_TRUE(srodekPersist::Load(again, msg));
    expectSame(again, read);
    // The null benefit code reads back as the text Empty.
    EXPECT_EQ(again.KodSwiadczenia(), "Empty");
}

TEST_F(SrodekPersistTest, WritesARepairWithFullRefund)
{
    srodekProps p;
    p.setKod(QStringLiteral("N.01"));
    // A repair, type N, is stored with a refund of 100 although 30 was set.
    p.setRefundacja(Currency::fromWhole(30));
    p.setTyp(QStringLiteral("N"));
    QString msg;
    ASSERT_TRUE(srodekPersist::Insert(p, msg)) << msg.toStdString();
    EXPECT_EQ(db.column(QStringLiteral("N.01"), QStringLiteral("Refundacja")), "100");
}

TEST_F(SrodekPersistTest, RefusesWhatTheTableCannotHoldAndWritesNothing)
{
    db.addItem({QStringLiteral("A01")});
    // Each case must fail with the general save message followed by a bracketed reason. The
    // reasons are a duplicate code in another case, a code of 17 characters, a benefit code of 6,
    // and a date given as text. Three of them are named by their parameter.
    const struct {
        const char *name;
        std::function<void(srodekProps &)> set;
        const char *reason;
    } cases[] = {
        {"code taken", [](srodekProps &p) { p.setKod(QStringLiteral("a01")); },
         "w bazie danych jest już zapis o tym samym kluczu"},
        {"code of 17", [](srodekProps &p) { p.setKod(QStringLiteral("12345678901234567")); }, "@Kod"},
        {"benefit code of 6", [](srodekProps &p) { p.setKod(QStringLiteral("B01")); p.setKodSwiadczenia(QStringLiteral("36.180")); },
         "@KodSwiadczenia"},
        {"a date that is none", [](srodekProps &p) { p.setKod(QStringLiteral("B02")); p.setDataOd(Value("od zaraz")); },
         "@DataOd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        srodekProps p;
        c.set(p);
        QString msg;
        EXPECT_FALSE(srodekPersist::Insert(p, msg));
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas zapisywania danych opisowych przedmiotu (środka)!\n[")))
            << msg.toStdString();
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.reason))) << msg.toStdString();
    }
    // None of the failed inserts left a row. Only the A01 written above remains.
    EXPECT_EQ(db.items(), 1);
}

TEST_F(SrodekPersistTest, LoadsByIdOnlyActiveRowsButByCodeAnyRow)
{
    const std::int32_t active = db.addItem({QStringLiteral("A01"), QStringLiteral("Aktywny")});
    // D01 is stored with Aktywny 0, as a deleted row.
    const std::int32_t deleted = db.addItem({QStringLiteral("D01"), QStringLiteral("Usunięty"), "0", "0"});
    const struct {
        const char *name;
        std::int32_t id;
        const char *kod;
        std::int32_t foundId;  // 0: not found, the record unchanged
    } cases[] = {
        {"active by id", active, "", active},
        {"deleted by id", deleted, "", 0},
        {"deleted by code", 0, "d01", deleted},
        {"nothing asked", 0, "", 0},
        {"unknown code", 0, "X99", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        srodekProps p;
        p.setid(c.id);
        p.setKod(QLatin1String(c.kod));
        // The record starts dirty, so a flag that stays set shows nothing was read.
        p.setIsDirty(true);
        QString msg;
        ASSERT_TRUE(srodekPersist::Load(p, msg)) << msg.toStdString();
        if (c.foundId == 0) {
            EXPECT_EQ(p.id(), c.id);
            EXPECT_EQ(p.Kod(), QLatin1String(c.kod));
            EXPECT_TRUE(p.IsDirty());
        } else {
            EXPECT_EQ(p.id(), c.foundId);
            EXPECT_FALSE(p.IsDirty());
            EXPECT_EQ(p.Aktywny(), "1");  // the read never touches Aktywny
        }
    }
}

TEST_F(SrodekPersistTest, ReadsNullColumnsAsDefaults)
{
    // A row with only its code. Every other column is left null.
    db.conn().execute(QStringLiteral("Insert Into T_PRZEDMIOTY (Kod) Values ('PUSTY')"));
    srodekProps p;
    p.setKod(QStringLiteral("PUSTY"));
    // These are set away from their defaults so the read must overwrite them. A null unit reads as
    // M and a null date as null.
    p.setOkresJednostka(QStringLiteral("D"));
    p.setDataOd(Value(QDate(2001, 1, 1)));
    QString msg;
    ASSERT_TRUE(srodekPersist::Load(p, msg));
    EXPECT_EQ(p.OkresJednostka(), "M");
    EXPECT_TRUE(p.DataOd().isNull());
    EXPECT_EQ(p.LimitCeny(), Currency());
    EXPECT_TRUE(p.IloscSztuk().isZero());
    EXPECT_EQ(p.CenaJednostkowa(), 0);
    EXPECT_EQ(p.KodSwiadczenia(), "Empty");
}

TEST_F(SrodekPersistTest, DeletesAndRestoresByIdAndLooksCodesUp)
{
    // Item A01, active, with benefit code 35.18.
    const std::int32_t id = db.addItem({QStringLiteral("A01"), {}, "0", "1", "0", "0", {}, QStringLiteral("35.18")});
    QString msg;
    // Delete only sets Aktywny to 0. The row stays, and ExistKod still finds it.
    ASSERT_TRUE(srodekPersist::Delete(id, msg));
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("Aktywny")), "0");
    std::int32_t found = 0;
    // The code matches after trimming and without regard to case. found receives the row's id and
    // msg the duplicate message.
    EXPECT_TRUE(srodekPersist::ExistKod(QStringLiteral(" a01 "), msg, found));
    EXPECT_EQ(msg, "W bazie istnieje pozycja o takim kodzie!");
    EXPECT_EQ(found, id);
    ASSERT_TRUE(srodekPersist::UnDelete(id, msg));
    EXPECT_EQ(db.column(QStringLiteral("A01"), QStringLiteral("Aktywny")), "1");
    // Deleting an id that has no row still reports success.
    EXPECT_TRUE(srodekPersist::Delete(id + 100, msg));

    found = -5;
    // An unknown code leaves msg empty and found untouched.
    EXPECT_FALSE(srodekPersist::ExistKod(QStringLiteral("B01"), msg, found));
    EXPECT_EQ(msg, "");
    EXPECT_EQ(found, -5);
    db.conn().execute(QStringLiteral("Insert Into T_PRZEDMIOTY (Kod) Values ('')"));
    // A blank code given does not match the empty code stored in the table.
    EXPECT_FALSE(srodekPersist::ExistKod(QStringLiteral("  "), msg, found));

    QString kodSw = QStringLiteral("35.18");
    EXPECT_TRUE(srodekPersist::IsPoprawnyKodSwiadczenia(QStringLiteral("A01"), kodSw));
    kodSw = QStringLiteral("36.18");
    // A benefit code that differs from the stored one is refused and replaced with the stored
    // 35.18.
    EXPECT_FALSE(srodekPersist::IsPoprawnyKodSwiadczenia(QStringLiteral("A01"), kodSw));
    EXPECT_EQ(kodSw, "35.18");
    EXPECT_EQ(srodekPersist::GetKodSwiadczenia(QStringLiteral("A01")), "35.18");
    EXPECT_EQ(srodekPersist::GetKodSwiadczenia(QStringLiteral("B01")), "");

    db.addItem({QStringLiteral("C01")});
    kodSw = QStringLiteral("Empty");
    // For an item with no stored benefit code, Empty is refused and replaced by an empty string.
    EXPECT_FALSE(srodekPersist::IsPoprawnyKodSwiadczenia(QStringLiteral("C01"), kodSw));
    EXPECT_EQ(kodSw, "");
}

TEST_F(SrodekPersistTest, LoadsContractItemsByIdOrByCodeAndDate)
{
    // Contract 5 item 501 has two 2008 periods, with limits 10 and 12.5. Item 502 has none.
    // Contract 6 has its own K01, which must never be found for contract 5.
    db.addContractItem(5, 501, QStringLiteral("K01"), QStringLiteral("Kołnierz"), QStringLiteral("K"), 2);
    db.addContractPeriod(501, 5, {QDate(2008, 1, 1), QDate(2008, 6, 30), "10", "1", 80, 6, "M", "T"});
    db.addContractPeriod(501, 5, {QDate(2008, 7, 1), QDate(2008, 12, 31), "12.5", "2", 90, 3, "", "N"});
    db.addContractItem(5, 502, QStringLiteral("K02"), QStringLiteral("Bez okresów"));
    db.addContractItem(6, 601, QStringLiteral("K01"), QStringLiteral("Inna umowa"));

    // By code, the period containing the issue date is chosen, both ends inclusive. A date outside
    // every period, 1900-01-01, or an item without periods finds nothing. By id the item is found
    // even without periods, but only within the record's own contract.
    const struct {
        const char *name;
        std::int32_t id;
        const char *kod;
        QDate wydanie;
        bool byId;
        std::int32_t foundId;
        const char *limit;  // LimitCeny of the row read
    } cases[] = {
        {"first period, first day", 0, "k01", QDate(2008, 1, 1), false, 501, "10"},
        {"first period, last day", 0, "K01", QDate(2008, 6, 30), false, 501, "10"},
        {"second period", 0, "K01", QDate(2008, 7, 1), false, 501, "12.5"},
        {"after the periods", 0, "K01", QDate(2009, 1, 1), false, 0, "0"},
        {"issue date left at its default", 0, "K01", QDate(1900, 1, 1), false, 0, "0"},
        {"without periods by code", 0, "K02", QDate(2008, 3, 1), false, 0, "0"},
        {"without periods by id", 502, "", QDate(), true, 502, "0"},
        {"other contract's id", 601, "", QDate(), true, 0, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        srodekProps p;
        p.setidUmowa(5);
        p.setid(c.id);
        p.setKod(QLatin1String(c.kod));
        if (c.wydanie.isValid())
            p.setdataWydania(c.wydanie);
        QString msg;
        ASSERT_TRUE(srodekPersist::LoadFromUmowy(p, msg, c.byId)) << msg.toStdString();
        // When nothing is found, the id stays as given.
        EXPECT_EQ(p.id(), c.foundId == 0 ? c.id : c.foundId);
        EXPECT_EQ(p.LimitCeny().toDecimal(), *Decimal::parse(QLatin1String(c.limit)));
    }

    // A full read of item 501 from its first period: limit 10, refund 80, quantity 1 and length 6,
    // unit M and start 2008-01-01. WymaganeUmiejscowienie reads 1 although the item was added with
    // 2.
    srodekProps p;
    p.setidUmowa(5);
    p.setKod(QStringLiteral("K01"));
    p.setdataWydania(QDate(2008, 2, 1));
    QString msg;
    ASSERT_TRUE(srodekPersist::LoadFromUmowy(p, msg, false));
    EXPECT_EQ(p.Opis(), "Kołnierz");
    EXPECT_EQ(p.Rodzaj(), "1");
    EXPECT_EQ(p.Refundacja(), Currency::fromWhole(80));
    EXPECT_EQ(p.IloscSztuk(), Decimal(1));
    EXPECT_EQ(p.LimitIlosciowy(), Decimal(1));
    EXPECT_EQ(p.okres(), 6);
    EXPECT_EQ(p.OkresJednostka(), "M");
    EXPECT_EQ(Value::compare(p.DataOd(), Value(QDate(2008, 1, 1))), 0);
    EXPECT_EQ(p.CenaJednostkowa(), 1);
    EXPECT_EQ(p.ZaopatrzenieComiesieczne(), 1);
    EXPECT_EQ(p.WymaganeUmiejscowienie(), 1);
    EXPECT_EQ(p.KodWgRozporzadzenia(), "K01R");
    EXPECT_EQ(p.KodSwiadczenia(), "36.18");

    // Read by id without periods, the period fields take defaults: unit M, a null date and flags
    // of 0.
    srodekProps bare;
    bare.setidUmowa(5);
    bare.setid(502);
    ASSERT_TRUE(srodekPersist::LoadFromUmowy(bare, msg, true));
    EXPECT_EQ(bare.Kod(), "K02");
    EXPECT_EQ(bare.OkresJednostka(), "M");
    EXPECT_TRUE(bare.DataOd().isNull());
    EXPECT_EQ(bare.ZaopatrzenieComiesieczne(), 0);
    EXPECT_EQ(bare.WymaganeUmiejscowienie(), 0);
}

TEST_F(SrodekPersistTest, AFailedReadIsReportedWithItsReason)
{
    // With the catalogue table dropped, Load fails with the read message and a bracketed reason.
    // ExistKod fails with a message other than the duplicate one.
    db.conn().exec(QStringLiteral("DROP TABLE T_PRZEDMIOTY"));
    srodekProps p;
    p.setKod(QStringLiteral("A01"));
    QString msg;
    EXPECT_FALSE(srodekPersist::Load(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania danych opisowych przemiotu (środka)!\n[")))
        << msg.toStdString();
    std::int32_t id = 0;
    EXPECT_FALSE(srodekPersist::ExistKod(QStringLiteral("A01"), msg, id));
    EXPECT_FALSE(msg.isEmpty());
    EXPECT_FALSE(msg.startsWith(QStringLiteral("W bazie")));
}

// The flags are set one at a time, so a flag read from or written to another flag's
// column shows; every other field keeps the distinct values of fillAll.
TEST_F(SrodekPersistTest, EachFlagReadsBackFromItsOwnColumn)
{
    const struct {
        const char *kod;
        int jednostkowa;
        int comiesieczne;
        int umiejscowienie;
    } cases[] = {{"F.1", 1, 0, 0}, {"F.2", 0, 1, 0}, {"F.3", 0, 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kod);
        srodekProps written;
        fillAll(written, QString::fromLatin1(c.kod));
        written.setCenaJednostkowa(c.jednostkowa);
        written.setZaopatrzenieComiesieczne(c.comiesieczne);
        written.setWymaganeUmiejscowienie(c.umiejscowienie);
        QString msg;
        ASSERT_TRUE(srodekPersist::Insert(written, msg)) << msg.toStdString();
        srodekProps read;
        read.setKod(QString::fromLatin1(c.kod));
        ASSERT_TRUE(srodekPersist::Load(read, msg)) << msg.toStdString();
        expectSame(read, written);
    }
}
