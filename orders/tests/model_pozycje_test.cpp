/*
 * Tests the position record wniosekPozycjaProps on its own and the in-memory position list that
 * wniosek keeps on an order. The record tests drive setters and read back the derived values: the
 * supply period, the co-payment, the placement code and the full-refund flag. The list tests add,
 * change and delete positions through wniosek and check that the order's totals stay the sums over
 * its rows, including when a change would overflow them. The last test writes a record into a
 * Recordset row with wniosekPozycje::WriteRow and reads it back with ReadRow. The list tests
 * create a GlobalState before building records.
 */
#include "orders/tests/modelfixture.h"
#include "orders/wniosek.h"
#include "orders/wniosekpozycje.h"
#include <gtest/gtest.h>

using namespace ordersmodeltest;

namespace {

// Records every value the position emits through ChangeDlugoscOkresu, in order.
struct PeriodEvents {
    std::vector<int> values;
    explicit PeriodEvents(wniosekPozycjaProps &p)
    {
        QObject::connect(&p, &wniosekPozycjaProps::ChangeDlugoscOkresu,
                         [this](quint8 v) { values.push_back(int(v)); });
    }
};

TEST(PositionRecord, NewRecordReadsEmpty)
{
    // A fresh record has no period, KodSwiadczenia reads "Empty", and it is new but not dirty.
    wniosekPozycjaProps p;
    EXPECT_FALSE(p.OkresOd());
    EXPECT_FALSE(p.OkresDo());
    EXPECT_FALSE(p.OkresVivediziradeDlugosc());
    EXPECT_EQ(p.KodSwiadczenia(), QStringLiteral("Empty"));
    EXPECT_EQ(p.Umiejscowienie(), 0);
    EXPECT_EQ(p.Doplata(), Currency());
    EXPECT_TRUE(p.IsNew());
    EXPECT_FALSE(p.IsDirty());
}

TEST(PositionRecord, SupplyPeriodKeepsItsLengthWhenTheStartMoves)
{
    // A start month alone gives an end in the same month and length 1. An end two months later
    // gives length 3, so months count inclusively. Moving the start on by one keeps length 3 and
    // pushes the end by one; an end before the start gives -1; clearing the start clears the
    // length.
    wniosekPozycjaProps p;
    PeriodEvents events(p);
    p.setOkresOd(QDate(2008, 3, 1));
    EXPECT_EQ(p.OkresDo(), QDate(2008, 3, 1));
    EXPECT_EQ(p.OkresVivediziradeDlugosc(), 1);
    p.setOkresDo(QDate(2008, 5, 1));
    EXPECT_EQ(p.OkresVivediziradeDlugosc(), 3);
    p.setOkresOd(QDate(2008, 4, 1));
    EXPECT_EQ(p.OkresVivediziradeDlugosc(), 3);
    EXPECT_EQ(p.OkresDo(), QDate(2008, 6, 1));
    p.setOkresDo(QDate(2008, 2, 1));  // before the start: negative difference
    EXPECT_EQ(p.OkresVivediziradeDlugosc(), -1);
    p.setOkresOd(std::nullopt);
    EXPECT_FALSE(p.OkresOd());
    EXPECT_FALSE(p.OkresVivediziradeDlugosc());
    // Each of the five setter calls emits once. The asserted values are one less than the length
    // for the first three, and 0 once the length is negative or cleared.
    EXPECT_EQ(events.values, (std::vector<int>{0, 2, 2, 0, 0}));
    EXPECT_TRUE(p.IsDirty());

    // With no start month neither the length nor the end is kept: setting the end leaves both
    // unset, and the two calls produce a single emission, of 0.
    wniosekPozycjaProps noStart;
    PeriodEvents noStartEvents(noStart);
    noStart.setOkresVivediziradeDlugosc(3);
    noStart.setOkresDo(QDate(2008, 5, 1));  // no first month: nothing to count from
    EXPECT_FALSE(noStart.OkresDo());
    EXPECT_FALSE(noStart.OkresVivediziradeDlugosc());
    EXPECT_EQ(noStartEvents.values, std::vector<int>{0});
}

TEST(PositionRecord, CoPaymentSideAndEntitlement)
{
    // Doplata is brutto minus refundacja, floored at zero when the refund exceeds the gross and
    // rounded to cents half to even: 100.005 gives 100.00 and 100.015 gives 100.02.
    const struct {
        const char *brutto, *refundacja, *doplata;
    } pays[] = {{"100.00", "120.00", "0.00"}, {"100.005", "0", "100.00"}, {"100.015", "0", "100.02"},
                {"150.50", "100.25", "50.25"}};
    for (const auto &c : pays) {
        wniosekPozycjaProps p;
        p.setBrutto(money(c.brutto));
        p.setRefundacja(money(c.refundacja));
        EXPECT_EQ(p.Doplata(), money(c.doplata)) << c.brutto << " - " << c.refundacja;
    }

    // Umiejscowienie 3 reads as "O", and setting the same value again leaves the record clean. An
    // unknown letter maps to 0, and an unmapped number reads as an empty string.
    wniosekPozycjaProps p;
    p.setUmiejscowienie(3);
    EXPECT_EQ(p.UmiejscowienieAsStr(), QStringLiteral("O"));
    p.setIsDirty(false);
    p.setUmiejscowienie(3);
    EXPECT_FALSE(p.IsDirty());
    p.setUmiejscowienieAsStr(QStringLiteral("X"));
    EXPECT_EQ(p.Umiejscowienie(), 0);
    p.setUmiejscowienie(7);
    EXPECT_EQ(p.UmiejscowienieAsStr(), QString());

    const struct {
        const char *uprawnienie;
        bool full;
    } rights[] = {{"IW", true}, {"IB", true}, {"OB", true}, {"U", false}, {"", false}, {"Empty", false}};
    // Refundacja100Procent holds for IW, IB and OB, and not for U, an empty string or the Empty
    // marker.
    for (const auto &r : rights) {
        wniosekPozycjaProps q;
        q.setUprawnienie(QString::fromLatin1(r.uprawnienie));
        EXPECT_EQ(q.Refundacja100Procent(), r.full) << r.uprawnienie;
    }
}

TEST(PositionsInMemory, AddUpdateDeleteKeepTheTotals)
{
    // After two adds the quantity is 2+1=3, the gross 100.00+50.50=150.50, the refund
    // 70.00+50.50=120.50 and the co-payment 30.00+0.00=30.00; each added position gets its own id.
    GlobalState state;
    wniosekProps w;
    auto a = pozycja(QStringLiteral("A1"), 2, "100.00", "70.00");
    auto b = pozycja(QStringLiteral("B2"), 1, "50.50", "50.50");
    ASSERT_TRUE(wniosek::AddPozycja(w, *a));
    EXPECT_EQ(w.Pozycje()->recordCount(), 1);
    EXPECT_EQ(w.Ilosc(), 2);
    EXPECT_EQ(w.Brutto(), money("100.00"));
    ASSERT_TRUE(wniosek::AddPozycja(w, *b));
    EXPECT_NE(a->id(), b->id());
    EXPECT_EQ(w.Ilosc(), 3);
    EXPECT_EQ(w.Brutto(), money("150.50"));
    EXPECT_EQ(w.Refundacja(), money("120.50"));
    EXPECT_EQ(w.Doplata(), money("30.00"));

    // Changing b to 4 pieces at 60.00 gives quantity 2+4=6, gross 100.00+60.00=160.00 and
    // co-payment 30.00+(60.00-50.50)=39.50, and UpdatePozycja marks the order dirty.
    b->setIlosc(4);
    b->setBrutto(money("60.00"));
    w.setIsDirty(false);
    ASSERT_TRUE(wniosek::UpdatePozycja(w, *b));
    EXPECT_TRUE(w.IsDirty());
    EXPECT_EQ(w.Ilosc(), 6);
    EXPECT_EQ(w.Brutto(), money("160.00"));
    EXPECT_EQ(w.Doplata(), money("39.50"));

    // An id not in the list makes both UpdatePozycja and DeletePozycja return false and leaves the
    // totals as they were.
    wniosekPozycjaProps unknown;
    unknown.setid(999);
    EXPECT_FALSE(wniosek::UpdatePozycja(w, unknown));
    EXPECT_FALSE(wniosek::DeletePozycja(w, 999));
    EXPECT_EQ(w.Ilosc(), 6);

    // Deleting every position leaves an empty recordset, not an unset one, and every total back at
    // zero.
    ASSERT_TRUE(wniosek::DeletePozycja(w, a->id()));
    ASSERT_TRUE(wniosek::DeletePozycja(w, b->id()));
    ASSERT_TRUE(w.Pozycje());
    EXPECT_EQ(w.Pozycje()->recordCount(), 0);
    EXPECT_EQ(w.Ilosc(), 0);
    EXPECT_EQ(w.Brutto(), Currency());
    EXPECT_EQ(w.Refundacja(), Currency());
    EXPECT_EQ(w.Doplata(), Currency());
    EXPECT_TRUE(w.DeletePoz().empty());  // not in a report
}

// Positions that each fit the money range but together do not, whether a position is
// added or changed: the change is refused and the order keeps its positions and totals
// (never a wrapped, negative total, nor totals that no longer match the positions).
TEST(PositionsInMemory, ChangesWhoseTotalsLeaveTheRangeAreRefused)
{
    GlobalState state;
    struct Case {
        const char *name;
        bool change;  // change the second position, else add it
        int ilosc;
        const char *brutto;
    } cases[] = {
        {"adding a position above the money range", false, 1, "900000000000000.00"},
        {"changing a position above the money range", true, 1, "900000000000000.00"},
        {"adding a position above the quantity range", false, 2000000000, "1.00"},
        {"changing a position above the quantity range", true, 2000000000, "1.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wniosekProps w;
        // The first position alone is so large that the second one's quantity or amount in each
        // case pushes the sum past the range. In the change cases b is first added at 1 piece for
        // 1.00, which still fits.
        auto a = pozycja(QStringLiteral("A1"), 2000000000, "900000000000000.00", "0.00");
        ASSERT_TRUE(wniosek::AddPozycja(w, *a));
        auto b = pozycja(QStringLiteral("B2"), 1, "1.00", "0.00");
        if (c.change) {
            ASSERT_TRUE(wniosek::AddPozycja(w, *b));
        }
        const int rows = w.Pozycje()->recordCount();
        const int ilosc = w.Ilosc();
        const Currency brutto = w.Brutto();
        // Dirty is cleared here so the check below shows that a refused change does not mark the
        // order.
        w.setIsDirty(false);

        b->setIlosc(c.ilosc);
        b->setBrutto(money(c.brutto));
        EXPECT_FALSE(c.change ? wniosek::UpdatePozycja(w, *b) : wniosek::AddPozycja(w, *b));
        EXPECT_FALSE(w.IsDirty());
        EXPECT_EQ(w.Ilosc(), ilosc);
        EXPECT_EQ(w.Brutto(), brutto);
        auto set = w.Pozycje();
        EXPECT_EQ(set->recordCount(), rows);
        // Only a changed b can be found in the set. It must still hold its earlier 1 piece at
        // 1.00, so a refused UpdatePozycja leaves the row as it was.
        for (set->moveFirst(); !set->eof(); set->moveNext()) {
            if (set->value(QStringLiteral("Id")).toInt64() != b->id())
                continue;
            EXPECT_TRUE(c.change);
            EXPECT_EQ(set->value(QStringLiteral("Ilosc")).toInt64(), 1);
            EXPECT_EQ(set->value(QStringLiteral("Brutto")), Value(money("1.00")));
        }
        // The totals still are the sums over the positions the order holds.
        EXPECT_TRUE(wniosek::PrzeliczPozycje(w));
        EXPECT_EQ(w.Ilosc(), ilosc);
        EXPECT_EQ(w.Brutto(), brutto);
    }
}

TEST(PositionsInMemory, TemporaryIdsNeverMeetStoredIds)
{
    GlobalState state;
    wniosekProps w;
    // Three stored rows with ids 1, 2 and 5 and one piece each, as if loaded. With IdRaport set,
    // as here, deleting a stored row is remembered in DeletePoz.
    Recordset stored = wniosekPozycje::Create();
    for (int id : {1, 2, 5}) {
        stored.addNew();
        stored.setValue(QStringLiteral("Id"), id);
        stored.setValue(QStringLiteral("Ilosc"), 1);
    }
    w.setPozycje(stored);
    w.setIdRaport(8);
    auto p = pozycja(QStringLiteral("C3"), 1, "10.00", "10.00");
    ASSERT_TRUE(wniosek::AddPozycja(w, *p));
    for (int id : {1, 2, 5})
        EXPECT_NE(p->id(), id);
    ASSERT_TRUE(wniosek::DeletePozycja(w, p->id()));  // a new position: not remembered
    ASSERT_TRUE(wniosek::DeletePozycja(w, 2));
    EXPECT_EQ(w.DeletePoz(), std::vector<int>{2});
    // Three stored pieces plus the new one, minus the new one and row 2, leave 2: the totals count
    // the stored rows too.
    EXPECT_EQ(w.Ilosc(), 2);
}

TEST(PositionsInMemory, RowIsWrittenFromTheRecord)
{
    // WriteRow writes the start as year then two-digit month, 200907 for month 7. With no year it
    // writes an empty OkresVivediziradeOd and a null length even when a length is set; a missing
    // length is written as 0; the Empty marker and an empty code both become an empty string.
    struct Case {
        const char *name;
        std::optional<int> rok;
        int miesiac;
        std::optional<int> dlugosc;
        const char *kodSwiadczenia;
        Value od, len, kod;
    } cases[] = {
        {"month below 10", 2009, 7, 3, "36.18", QStringLiteral("200907"), 3, QStringLiteral("36.18")},
        {"month 11", 2009, 11, 1, "Empty", QStringLiteral("200911"), 1, QString()},
        {"no year", std::nullopt, 7, 3, "", QString(), Value::null(), QString()},
        {"year without length", 2009, 7, std::nullopt, "37.18", QStringLiteral("200907"), 0, QStringLiteral("37.18")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wniosekPozycjaProps p;
        p.setKodSrodka(QStringLiteral("X1"));
        p.setLimitCenowy(money("123.45"));
        p.setOkresVivediziradeOdRok(c.rok);
        p.setOkresVivediziradeOdMiesiac(quint8(c.miesiac));
        p.setOkresVivediziradeDlugosc(c.dlugosc);
        p.setKodSwiadczenia(QString::fromLatin1(c.kodSwiadczenia));
        Recordset rs = wniosekPozycje::Create();
        rs.addNew();
        // Limit comes from LimitCenowy, and Karencja stays null because the record never set it.
        ASSERT_TRUE(wniosekPozycje::WriteRow(rs, p, false));
        EXPECT_EQ(rs.value(QStringLiteral("OkresVivediziradeOd")), c.od);
        EXPECT_EQ(rs.value(QStringLiteral("OkresVivediziradeDlugosc")).toInt64(), c.len.toInt64());
        EXPECT_EQ(rs.value(QStringLiteral("OkresVivediziradeDlugosc")).isNull(), c.len.isNull());
        EXPECT_EQ(rs.value(QStringLiteral("KodSwiadczenia")), c.kod);
        EXPECT_EQ(rs.value(QStringLiteral("Limit")), Value(money("123.45")));
        EXPECT_TRUE(rs.value(QStringLiteral("Karencja")).isNull());

        // Read back into a record, the row gives the same position.
        wniosekPozycjaProps back;
        // ReadRow gives back a clean, stored record. Its OkresOd is restored only when both year
        // and length were set, so the year-without-length case reads back with no start.
        wniosekPozycje::ReadRow(rs, back);
        EXPECT_EQ(back.KodSrodka(), QStringLiteral("X1"));
        EXPECT_EQ(back.LimitCenowy(), money("123.45"));
        EXPECT_EQ(back.OkresOd(), c.rok && c.dlugosc ? std::optional<QDate>(QDate(*c.rok, c.miesiac, 1)) : std::nullopt);
        EXPECT_FALSE(back.IsDirty());
        EXPECT_FALSE(back.IsNew());
    }
}

}  // namespace
