/*
 * Tests the order record wniosekProps: which setters mark it dirty and emit Dirty, how texts and
 * amounts read back, and the defaults taken from the current period in Global. It also covers how
 * date setters clear the sequence number, the flags derived from the issue date, and the snapshot
 * comparison behind IsWniosekChanged and Clone. Each test sets up GlobalState first, and some then
 * overwrite Global's dates directly to place the issue date against them. The snapshot tests start
 * from an order built by order with one position added through wniosek::AddPozycja.
 */
#include "orders/tests/modelfixture.h"
#include "orders/wniosek.h"
#include "orders/wniosekprops.h"
#include "shell/global.h"
#include <functional>
#include <gtest/gtest.h>

using namespace ordersmodeltest;

namespace {

// Counts the Dirty events and remembers the last value.
struct DirtyEvents {
    int count = 0;
    bool last = false;
    explicit DirtyEvents(wniosekProps &w)
    {
        QObject::connect(&w, &wniosekProps::Dirty, [this](bool v) {
            ++count;
            last = v;
        });
    }
};

TEST(OrderRecord, SettersMarkDirtyByTheirKind)
{
    GlobalState state;
    // Tracked setters dirty the record and emit Dirty(true) only when the value differs. Always
    // setters do so even when setting the value already held. Plain setters leave the flag and the
    // signal alone in both steps.
    enum Kind { Tracked, Always, Plain };
    struct Case {
        const char *name;
        Kind kind;
        std::function<void(wniosekProps &)> setStored;  // the value the record already holds
        std::function<void(wniosekProps &)> setOther;
    } cases[] = {
        {"Pesel", Tracked, [](auto &w) { w.setPesel("123"); }, [](auto &w) { w.setPesel("124"); }},
        {"Nazwisko", Tracked, [](auto &w) { w.setNazwisko("Łoś"); }, [](auto &w) { w.setNazwisko("ŁOŚ"); }},
        {"Imie (trailing blank)", Tracked, [](auto &w) { w.setImie("Ala"); }, [](auto &w) { w.setImie("Ala "); }},
        {"Uprawnienie", Tracked, [](auto &w) { w.setUprawnienie("Empty"); }, [](auto &w) { w.setUprawnienie("IB"); }},
        {"KodOddzialu", Tracked, [](auto &w) { w.setKodOddzialu(""); }, [](auto &w) { w.setKodOddzialu("F1"); }},
        {"Rodzaj", Tracked, [](auto &w) { w.setRodzaj("Z"); }, [](auto &w) { w.setRodzaj("K"); }},
        {"Ilosc", Tracked, [](auto &w) { w.setIlosc(0); }, [](auto &w) { w.setIlosc(2); }},
        {"Brutto (unrounded)", Tracked, [](auto &w) { w.setBrutto(Currency()); },
         [](auto &w) { w.setBrutto(Currency::fromRaw(1)); }},
        {"lpWniosku", Tracked, [](auto &w) { w.setlpWniosku(Decimal()); }, [](auto &w) { w.setlpWniosku(7); }},
        {"Data", Tracked, [](auto &w) { w.setData(w.Data()); }, [](auto &w) { w.setData(w.Data().addDays(1)); }},
        {"DataOd", Tracked, [](auto &w) { w.setDataOd(w.DataOd()); },
         [](auto &w) { w.setDataOd(w.DataOd().addDays(1)); }},
        {"TypZlecenia", Always, [](auto &w) { w.setTypZlecenia("S"); }, [](auto &w) { w.setTypZlecenia("N"); }},
        {"KodSchorzenia", Always, [](auto &w) { w.setKodSchorzenia(""); }, [](auto &w) { w.setKodSchorzenia("A00"); }},
        {"dataZlecenia none", Always, [](auto &w) { w.setdataZlecenia(std::nullopt); },
         [](auto &w) { w.setdataZlecenia(QDate(2009, 3, 1)); }},
        {"Pozycje", Always, [](auto &w) { w.setPozycje(std::nullopt); },
         [](auto &w) { w.setPozycje(wniosek::CreatePozycje()); }},
        {"Waga", Plain, [](auto &w) { w.setWaga(""); }, [](auto &w) { w.setWaga("B"); }},
        {"InsUser", Plain, [](auto &w) { w.setInsUser(""); }, [](auto &w) { w.setInsUser("x"); }},
        {"IdRaport", Plain, [](auto &w) { w.setIdRaport(0); }, [](auto &w) { w.setIdRaport(5); }},
        {"KodUmowy", Plain, [](auto &w) { w.setKodUmowy(""); }, [](auto &w) { w.setKodUmowy("U"); }},
        {"Aktywny", Plain, [](auto &w) { w.setAktywny("1"); }, [](auto &w) { w.setAktywny("0"); }},
    };
    // A change of letter case, a trailing blank and a raw amount below one grosz each count as a
    // difference. The tracked setters therefore compare the stored values, not the trimmed or
    // rounded ones the getters return.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wniosekProps w;
        c.setStored(w);
        w.setIsDirty(false);
        // The listener is attached only after the setup calls, so it counts just the two steps
        // under test.
        DirtyEvents events(w);
        c.setStored(w);
        EXPECT_EQ(w.IsDirty(), c.kind == Always);
        EXPECT_EQ(events.count, c.kind == Always ? 1 : 0);
        w.setIsDirty(false);
        // count is reset by hand between the two steps; last keeps the value of the most recent
        // emission.
        events.count = 0;
        c.setOther(w);
        EXPECT_EQ(w.IsDirty(), c.kind != Plain);
        EXPECT_EQ(events.count, c.kind != Plain ? 1 : 0);
        if (c.kind != Plain) {
            EXPECT_TRUE(events.last);
        }
    }
}

TEST(OrderRecord, TextsReadTrimmedAndAmountsRoundedHalfToEven)
{
    GlobalState state;
    wniosekProps w;
    // Nazwisko reads with its leading and trailing blanks and the trailing NUL removed. Amounts
    // read rounded to cents half to even: 10.125 gives 10.12, 10.135 gives 10.14, and 10.1251,
    // past the half, gives 10.13.
    w.setNazwisko(QStringLiteral("  Kowalska\u0000 "));
    EXPECT_EQ(w.Nazwisko(), QStringLiteral("Kowalska"));
    w.setWaga(QStringLiteral(" "));
    EXPECT_EQ(w.Waga(), QStringLiteral(" "));  // as stored
    const struct {
        const char *stored;
        const char *read;
    } amounts[] = {{"10.125", "10.12"}, {"10.135", "10.14"}, {"10.1251", "10.13"}};
    for (const auto &a : amounts) {
        w.setBrutto(money(a.stored));
        w.setRefundacja(money(a.stored));
        w.setDoplata(money(a.stored));
        EXPECT_EQ(w.Brutto(), money(a.read)) << a.stored;
        EXPECT_EQ(w.Refundacja(), money(a.read)) << a.stored;
        EXPECT_EQ(w.Doplata(), money(a.read)) << a.stored;
    }
}

TEST(OrderRecord, DefaultsFollowTheCurrentPeriod)
{
    GlobalState state;
    state.setPeriod(2009, 4);
    // A new record takes the period's month and today's day of the month, counted from the first.
    // Data and DataOd therefore land in the next month when today's day exceeds the period month's
    // length.
    wniosekProps w;
    const QDate expected = QDate(2009, 4, 1).addDays(QDate::currentDate().day() - 1);  // the 31st carries into May
    EXPECT_EQ(w.Data(), expected);
    EXPECT_EQ(w.DataOd(), expected);
    EXPECT_FALSE(w.dataZlecenia());
    EXPECT_EQ(w.Rodzaj(), QStringLiteral("Z"));
    EXPECT_EQ(w.TypZlecenia(), QStringLiteral("S"));
    EXPECT_EQ(w.Uprawnienie(), QStringLiteral("Empty"));
    EXPECT_EQ(w.Aktywny(), QStringLiteral("1"));
    EXPECT_EQ(w.idInstalacji(), QStringLiteral("INST-1"));
    EXPECT_TRUE(w.IsNew());
    EXPECT_FALSE(w.IsDirty());

    // Without a current period the dates are unset: today, and no derived flag holds.
    Global::gOkresBiezacy.reset();
    // The threshold lies before today, so a false NowyTypWniosku can only come from the missing
    // period, not from the date comparison.
    Global::gNowyWniosekOdDaty = QDate(2000, 1, 1);
    wniosekProps none;
    EXPECT_EQ(none.Data(), QDate::currentDate());
    EXPECT_FALSE(none.NowyTypWniosku());
}

TEST(OrderRecord, DateSettersClearTheSequenceNumber)
{
    GlobalState state;
    // setData keeps lpWniosku when the month number stays the same, even across a year. It clears
    // lpWniosku when the month changes or the new date falls before gObowiazujeKomunikat21; on
    // that date it is kept, and nothing is cleared while IsLoading is set. setDataOd also moves
    // Data to the new date unless loading, clearing lpWniosku when the month differs.
    Global::gObowiazujeKomunikat21 = QDate(2008, 1, 10);
    struct Case {
        const char *name;
        QDate data;       // Data before
        bool loading;
        bool viaDataOd;
        QDate value;
        bool lpKept;
        QDate dataAfter;
    } cases[] = {
        {"next year, same month", {2008, 1, 15}, false, false, {2009, 1, 15}, true, {2009, 1, 15}},
        {"another month", {2008, 1, 15}, false, false, {2008, 2, 14}, false, {2008, 2, 14}},
        {"before the mandatory date", {2008, 1, 15}, false, false, {2008, 1, 9}, false, {2008, 1, 9}},
        {"on the mandatory date", {2008, 1, 15}, false, false, {2008, 1, 10}, true, {2008, 1, 10}},
        {"before the date while loading", {2008, 1, 15}, true, false, {2008, 1, 9}, true, {2008, 1, 9}},
        {"DataOd in another month moves Data", {2008, 2, 10}, false, true, {2008, 3, 3}, false, {2008, 3, 3}},
        {"DataOd in the same month", {2008, 2, 10}, false, true, {2008, 2, 20}, true, {2008, 2, 20}},
        {"DataOd while loading", {2008, 2, 10}, true, true, {2008, 3, 3}, true, {2008, 2, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        wniosekProps w;
        w.setData(c.data);
        w.setDataOd(c.data);
        w.setlpWniosku(12);
        // Every case expects exactly one Dirty emission from the single date call, whether or not
        // Data moves or lpWniosku is cleared.
        w.setIsDirty(false);
        w.setIsLoading(c.loading);
        DirtyEvents events(w);
        if (c.viaDataOd)
            w.setDataOd(c.value);
        else
            w.setData(c.value);
        EXPECT_EQ(w.lpWniosku(), c.lpKept ? Decimal(12) : Decimal());
        EXPECT_EQ(w.Data(), c.dataAfter);
        EXPECT_EQ(events.count, 1);
    }
}

TEST(OrderRecord, DerivedFlagsCompareTheIssueDate)
{
    GlobalState state;
    // All three thresholds share one date, which shows the comparisons differ. NowyTypWniosku
    // holds only for an issue date after it, while IsObowiazkoweLpNaWniosku and
    // IsRozNaSprawozdPrzyrost hold from that day on.
    Global::gNowyWniosekOdDaty = QDate(2008, 7, 1);
    Global::gObowiazujeKomunikat21 = QDate(2008, 7, 1);
    Global::gDataOdKomunikatQRTEK = QDate(2008, 7, 1);
    const struct {
        QDate data;
        bool nowy, lp, przyrost;
    } cases[] = {
        {{2008, 6, 30}, false, false, false},
        {{2008, 7, 1}, false, true, true},
        {{2008, 7, 2}, true, true, true},
    };
    for (const auto &c : cases) {
        wniosekProps w;
        w.setData(c.data);
        EXPECT_EQ(w.NowyTypWniosku(), c.nowy) << c.data.toString().toStdString();
        EXPECT_EQ(w.IsObowiazkoweLpNaWniosku(), c.lp) << c.data.toString().toStdString();
        EXPECT_EQ(w.IsRozNaSprawozdPrzyrost(), c.przyrost) << c.data.toString().toStdString();
    }
}

TEST(OrderRecord, IsWniosekChangedComparesSavedFieldsAndPositions)
{
    GlobalState state;
    struct Case {
        const char *name;
        std::function<void(wniosekProps &)> change;
        bool changed;
    } cases[] = {
        {"nothing", [](auto &) {}, false},
        {"Waga only", [](auto &w) { w.setWaga("B"); }, false},
        {"InsUser only", [](auto &w) { w.setInsUser("x"); }, false},
        {"IdRaport only", [](auto &w) { w.setIdRaport(3); }, false},
        {"same disease code again", [](auto &w) { w.setKodSchorzenia(w.KodSchorzenia()); }, false},
        {"sub-grosz gross change", [](auto &w) { w.setBrutto(w.Brutto() + Currency::fromRaw(1)); }, false},
        {"dataZlecenia removed", [](auto &w) { w.setdataZlecenia(std::nullopt); }, true},
        {"dataZlecenia moved", [](auto &w) { w.setdataZlecenia(QDate(2009, 1, 2)); }, true},
        {"Pesel", [](auto &w) { w.setPesel("1"); }, true},
        {"lpWniosku", [](auto &w) { w.setlpWniosku(9); }, true},
        {"idUmowa", [](auto &w) { w.setidUmowa(4); }, true},
        {"a position's Karencja", [](auto &w) {
             // The position set is edited through the value Pozycje returns and handed back with
             // setPozycje before the comparison.
             auto set = w.Pozycje();
             set->moveFirst();
             set->setValue(QStringLiteral("Karencja"), QDate(2010, 1, 1));
             w.setPozycje(set);
         }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = order(QDate(2009, 3, 10));
        auto p = pozycja(QStringLiteral("A1"), 1, "10.00", "7.00");
        ASSERT_TRUE(wniosek::AddPozycja(*w, *p));
        // IsNew is cleared so that the field comparison, not the new-record rule, decides the
        // result.
        w->setIsNew(false);
        EXPECT_TRUE(w->IsWniosekChanged());  // no snapshot yet
        w->BeginEdit();
        c.change(*w);
        EXPECT_EQ(w->IsWniosekChanged(), c.changed);
    }
    wniosekProps fresh;
    fresh.BeginEdit();
    EXPECT_TRUE(fresh.IsWniosekChanged());  // a new record always counts as changed
}

TEST(OrderRecord, CloneCopiesSavedFieldsAndComesBackDirty)
{
    GlobalState state;
    auto w = order(QDate(2009, 3, 10));
    auto p = pozycja(QStringLiteral("A1"), 2, "10.00", "7.00");
    // Clone copies id, dates, sequence number, amounts, name, IdRaport and Waga. It comes back
    // dirty and not new, but starts with an empty DeletePoz and no oddzialProps.
    ASSERT_TRUE(wniosek::AddPozycja(*w, *p));
    w->setid(17);
    w->setIsNew(false);
    w->setlpWniosku(5);
    w->setIdRaport(3);
    w->setWaga(QStringLiteral("O"));
    // The id pushed into DeletePoz gives the original a remembered deletion, which the clone is
    // expected not to carry.
    w->DeletePoz().push_back(4);
    w->setIsDirty(false);

    auto c = w->Clone();
    EXPECT_TRUE(c->IsDirty());
    EXPECT_FALSE(c->IsNew());
    EXPECT_EQ(c->id(), 17);
    EXPECT_EQ(c->Data(), w->Data());
    EXPECT_EQ(c->dataZlecenia(), w->dataZlecenia());
    EXPECT_EQ(c->lpWniosku(), Decimal(5));
    EXPECT_EQ(c->Brutto(), money("10.00"));
    EXPECT_EQ(c->Nazwisko(), QStringLiteral("ŻÓŁKIEWSKA"));
    EXPECT_EQ(c->IdRaport(), 3);
    EXPECT_EQ(c->Waga(), QStringLiteral("O"));
    EXPECT_TRUE(c->DeletePoz().empty());
    EXPECT_FALSE(c->oddzialProps());
    ASSERT_TRUE(c->Pozycje());
    EXPECT_EQ(c->Pozycje()->recordCount(), 1);
    c->setIsNew(false);
    EXPECT_TRUE(c->IsWniosekChanged());  // no snapshot of its own

    // The copy's positions are its own.
    auto set = c->Pozycje();
    // Deleting the clone's only row and handing the set back leaves the original with its one row.
    set->moveFirst();
    set->deleteCurrent();
    c->setPozycje(set);
    EXPECT_EQ(w->Pozycje()->recordCount(), 1);
}

}  // namespace
