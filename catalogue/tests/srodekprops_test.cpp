/*
 * Checks the item record srodekProps and three small dictionaries: the values a fresh record
 * reports, when a setter emits Dirty and sets IsDirty, how some getters change what was stored,
 * and the rows each dictionary loads into a Recordset. DirtyLog connects to Dirty only after a
 * case has been prepared and its flag cleared, so each case sees only the events of its own write.
 */
#include "catalogue/grupysrodkow.h"
#include "catalogue/okresjednostka.h"
#include "catalogue/srodekprops.h"
#include "catalogue/tests/cataloguedb.h"
#include "catalogue/typprzedmiotu.h"
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Counts the Dirty events of a record and what they carried.
struct DirtyLog {
    // Payload of each Dirty emission in arrival order; an empty vector means the write emitted
    // nothing.
    std::vector<bool> events;
    explicit DirtyLog(srodekProps &p)
    {
        // The lambda captures this and is never disconnected, so the record must emit nothing
        // after the log is destroyed.
        QObject::connect(&p, &srodekProps::Dirty, [this](bool v) { events.push_back(v); });
    }
};

// Walks from the first row to eof and gives one "a|b" string per row, built from the display text
// of the two named fields; an empty recordset gives an empty list.
QStringList rows(Recordset rs, const char *a, const char *b)
{
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(QLatin1String(a)).toDisplayString() + QLatin1Char('|') + rs.value(QLatin1String(b)).toDisplayString();
    return out;
}

}  // namespace

// A fresh record is clean, and several text fields read fixed defaults instead of blanks, such as
// "Empty" for KodSwiadczenia and "M" for OkresJednostka.
TEST(SrodekProps, ANewRecordHasTheDefaultsOfAnEmptyRow)
{
    srodekProps p;
    EXPECT_FALSE(p.IsDirty());
    EXPECT_EQ(p.id(), 0);
    EXPECT_EQ(p.idUmowa(), 0);
    // The issue date defaults to 1 January 1900 while DataOd defaults to null, so the two dates
    // need different emptiness checks.
    EXPECT_EQ(p.dataWydania(), QDate(1900, 1, 1));
    EXPECT_EQ(p.Kod(), "");
    EXPECT_EQ(p.KodSwiadczenia(), "Empty");
    EXPECT_EQ(p.Rodzaj(), "0");
    EXPECT_EQ(p.Aktywny(), "1");
    EXPECT_EQ(p.OkresJednostka(), "M");
    EXPECT_EQ(p.Typ(), "S");
    EXPECT_TRUE(p.DataOd().isNull());
    EXPECT_EQ(p.CenaJednostkowa(), 0);
    EXPECT_EQ(p.ZaopatrzenieComiesieczne(), 0);
    EXPECT_EQ(p.WymaganeUmiejscowienie(), 0);
    EXPECT_EQ(p.LimitCeny(), Currency());
    EXPECT_TRUE(p.IloscSztuk().isZero());
}

TEST(SrodekProps, MarksDirtyOnlyOnARealChange)
{
    // setKod compares raw text, so "a01" and "A01 " both count as changes even though Kod() reads
    // trimmed. A null DataOd on a fresh record still emits. "same amount" expects no event, so
    // fromRaw(50000) must compare equal to fromWhole(5).
    const struct {
        const char *name;
        std::function<void(srodekProps &)> prepare;  // runs before the log starts
        std::function<void(srodekProps &)> write;
        // Expected Dirty payloads of the write; the final IsDirty must equal the last payload, or
        // false when nothing was emitted.
        std::vector<bool> events;
    } cases[] = {
        {"same code", [](srodekProps &p) { p.setKod("A01"); }, [](srodekProps &p) { p.setKod("A01"); }, {}},
        {"code in other case", [](srodekProps &p) { p.setKod("A01"); }, [](srodekProps &p) { p.setKod("a01"); }, {true}},
        {"code with trailing blank", [](srodekProps &p) { p.setKod("A01"); }, [](srodekProps &p) { p.setKod("A01 "); },
         {true}},
        {"null date twice", {}, [](srodekProps &p) { p.setDataOd(Value::null()); }, {true}},
        {"same date twice", [](srodekProps &p) { p.setDataOd(Value(QDate(2008, 1, 1))); },
         [](srodekProps &p) { p.setDataOd(Value(QDate(2008, 1, 1))); }, {}},
        {"flag 2 over N", {}, [](srodekProps &p) { p.setCenaJednostkowa(2); }, {true}},
        {"flag 2 over the empty text", [](srodekProps &p) { p.setCenaJednostkowa(2); },
         [](srodekProps &p) { p.setCenaJednostkowa(2); }, {}},
        {"flag 0 over N", {}, [](srodekProps &p) { p.setZaopatrzenieComiesieczne(0); }, {}},
        {"same amount", [](srodekProps &p) { p.setLimitCeny(Currency::fromWhole(5)); },
         [](srodekProps &p) { p.setLimitCeny(Currency::fromRaw(50000)); }, {}},
        {"same quantity written with more places", [](srodekProps &p) { p.setIloscSztuk(Decimal(2)); },
         [](srodekProps &p) { p.setIloscSztuk(*Decimal::parse("2.000")); }, {}},
        {"stored-only properties",
         {},
         [](srodekProps &p) {
             // All six setters only change stored values and are expected to emit nothing, so the
             // record stays clean.
             p.setid(7);
             p.setidUmowa(3);
             p.setIdProdHandl(4);
             p.setdataWydania(QDate(2009, 5, 1));
             p.setCenaBrutto(Currency::fromWhole(9));
             p.setLimitIlosciowy(Decimal(5));
         },
         {}},
        {"IsDirty false on a clean record", {}, [](srodekProps &p) { p.setIsDirty(false); }, {false}},
    };
    // Each case gets its own record and runs prepare, then the reset, then the log, so events from
    // preparation never reach the comparison.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        srodekProps p;
        if (c.prepare)
            c.prepare(p);
        // The reset must happen before the log exists: the last case shows that setIsDirty(false)
        // itself emits Dirty(false).
        p.setIsDirty(false);
        DirtyLog log(p);
        c.write(p);
        EXPECT_EQ(log.events, c.events);
        // For example, {true} expects a dirty record, while {} and {false} both expect a clean
        // one.
        EXPECT_EQ(p.IsDirty(), !c.events.empty() && c.events.back());
    }
}

TEST(SrodekProps, ReadsAsTheRulesExpect)
{
    srodekProps p;
    p.setRefundacja(Currency::fromWhole(70));
    p.setTyp(QStringLiteral("N"));
    // With Typ "N" Refundacja reads 100 whatever was stored: a stored 70, and later 50, both read
    // 100. Switching back to "S" shows the stored 50 was kept.
    EXPECT_EQ(p.Refundacja(), Currency::fromWhole(100));
    p.setRefundacja(Currency::fromWhole(50));
    EXPECT_EQ(p.Refundacja(), Currency::fromWhole(100));
    p.setTyp(QStringLiteral("S"));
    EXPECT_EQ(p.Refundacja(), Currency::fromWhole(50));

    // KodSwiadczenia trims and reads "Empty" for all-blank text, OkresJednostka keeps " M"
    // untrimmed, and Kod trims.
    p.setKodSwiadczenia(QStringLiteral("   "));
    EXPECT_EQ(p.KodSwiadczenia(), "Empty");
    p.setKodSwiadczenia(QStringLiteral(" 35.18 "));
    EXPECT_EQ(p.KodSwiadczenia(), "35.18");
    p.setOkresJednostka(QStringLiteral(" M"));
    EXPECT_EQ(p.OkresJednostka(), " M");
    p.setKod(QStringLiteral("  A01 "));
    EXPECT_EQ(p.Kod(), "A01");

    p.setWymaganeUmiejscowienie(1);
    EXPECT_EQ(p.WymaganeUmiejscowienie(), 1);
    p.setWymaganeUmiejscowienie(7);
    // A stored 7 reads back as 0, not as 7.
    EXPECT_EQ(p.WymaganeUmiejscowienie(), 0);
}

TEST(ItemDictionaries, HoldTheirRowsInOrder)
{
    Recordset rs;
    grupySrodkow::Load(rs, false);
    EXPECT_EQ(rows(rs, "Grupa", "GrupaOpis"), QStringList({"0|Przedmioty ortopedyczne", "1|Środki pomocnicze",
                                                           "2|Optyka okularowa", "3|Protetyka słuchu"}));
    // With true the group list gains a leading "-1|-----------" row, five rows in all.
    grupySrodkow::Load(rs, true);
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rows(rs, "Grupa", "GrupaOpis").first(), "-1|-----------");

    TypPrzedmiotu::Load(rs);
    EXPECT_EQ(rows(rs, "Typ", "TypOpis"), QStringList({"S|Przedmiot", "N|Naprawa"}));

    OkresJednostka::Load(rs);
    // The description column Jednostka comes first, ahead of Id.
    EXPECT_EQ(rs.fields()[0].name, "Jednostka");
    EXPECT_EQ(rows(rs, "Id", "Jednostka"),
              QStringList({"D|w dniach", "M|w miesiącach", "R|w latach", "W|wg wskazan lekarza"}));
}
