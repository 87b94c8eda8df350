/*
 * Checks how ustawieniaProps tracks changes: what a new record holds, which setters raise the
 * Dirty signal and set IsDirty, and how some texts read back. DirtySpy records every Dirty
 * emission of one record, so a test can compare the exact sequence of flags. The parameterised
 * SetterMarking suite runs each row of kSetterCases twice on fresh records. The first run writes
 * the value a new record already holds, the second writes another value, and both are checked
 * against the row's Marks kind. The remaining tests pin single behaviours that the table cannot
 * express.
 */
#include "settings/ustawieniaprops.h"
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

// Midnight at the start of the given date, the form every date property is compared in below. A
// date that differs by one second already counts as another value (see the DataOdKomunikatQRTEK
// row).
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Collects the bool of every Dirty emission of one record, in order, for as long as the spy lives.
// An empty vector means nothing was emitted.
struct DirtySpy {
    explicit DirtySpy(ustawieniaProps &p)
        : connection(QObject::connect(&p, &ustawieniaProps::Dirty, [this](bool v) { events.push_back(v); }))
    {
    }
    // A spy that left its scope must stop listening: the record outlives it.
    ~DirtySpy() { QObject::disconnect(connection); }
    // Copying is deleted because the connected lambda captures this. A copy would share the
    // connection while its own vector stayed empty. Declaring the copy also suppresses the
    // implicit move.
    DirtySpy(const DirtySpy &) = delete;
    DirtySpy &operator=(const DirtySpy &) = delete;
    // Kept so the destructor cuts exactly this link and no other receiver of Dirty.
    QMetaObject::Connection connection;
    std::vector<bool> events;
};

// A freshly built record is neither empty nor dirty, and every other property starts at zero, at
// an empty text or at the dates below.
TEST(UstawieniaPropsTest, NewRecordHoldsTheInitialValues)
{
    ustawieniaProps p;
    EXPECT_FALSE(p.IsEmpty());
    EXPECT_FALSE(p.IsDirty());
    EXPECT_EQ(p.OddzialJuv(), 1);
    EXPECT_EQ(p.NowyWniosekOdDaty(), day(2007, 1, 1));
    EXPECT_EQ(p.ObowiazujeKomunikat21(), day(2007, 6, 1));
    EXPECT_EQ(p.DataOdKomunikatQRTEK(), day(2990, 1, 1));
    EXPECT_EQ(p.DateLastBackup(), day(1899, 12, 30));
    EXPECT_EQ(p.LpWnioskuAuto(), 1);
    EXPECT_TRUE(p.LpWnioskuOd().isZero());
    EXPECT_TRUE(p.LpWnioskuDo().isZero());
    // The flags are quint8 and are checked against 0. The setters accept other values too:
    // Szyfrowanie is written as 2 in the table.
    for (quint8 flag : {p.GenDwaRozlicz(), p.GenOsobRozliczDlaRodZlec(), p.Szyfrowanie(), p.SprawdzajLimitIlosciowy(),
                        p.SystemUzytkownikow(), p.CreateUserDAT(), p.OstrzegajOBrakuOkresuObowiazywania(),
                        p.WymaganyNaWnioskuKodSwiadczenia(), p.WyzLimCenNaPodstOkrZaop(), p.IsKomunikatQRTEK(),
                        p.UwzgRodzSprPrzyGenLpWniosku(), p.UzywajZakresowPrzyGeneracjiLp()})
        EXPECT_EQ(flag, 0);
    // All fourteen text properties start empty, which the held-value writes in kSetterCases rely
    // on.
    for (const QString &t : {p.KodDuzedavivaa(), p.NumerUmowy(), p.idInstalacji(), p.KodOddzialu(), p.LocalBase(),
                             p.OstatniUzytkownik(), p.TypIdSwd(), p.JuvInfoKontakt(), p.JednostkaOrganizacyjna(),
                             p.KomorkaOrganizacyjna(), p.NazwaSwiadcz(), p.KodPocztowy(), p.Ulica(), p.Miasto()})
        EXPECT_TRUE(t.isEmpty());
}

// How a setter marks the record: only on a real change, on every write, or never.
enum class Marks { OnChange, Always, Never };

// One row of the setter table. Both writes run on a brand new record, so writeHeld changes no
// value and writeOther always does.
struct SetterCase {
    const char *name;
    Marks marks;
    std::function<void(ustawieniaProps &)> writeHeld;   // writes what a new record holds
    std::function<void(ustawieniaProps &)> writeOther;  // writes something else
};

// Lets gtest print a failing case by its name instead of as raw bytes.
std::ostream &operator<<(std::ostream &os, const SetterCase &c) { return os << c.name; }

// Each held value here must match NewRecordHoldsTheInitialValues, so the two change together.
// Always rows mark even when the written value equals the held one; Never rows stay clean even on
// a real change. The LpWnioskuOd row writes Decimal::fromParts(0, 2) as its held value and expects
// no mark, so that value must compare equal to the held zero.
const SetterCase kSetterCases[] = {
    {"OddzialJuv", Marks::OnChange, [](auto &p) { p.setOddzialJuv(1); }, [](auto &p) { p.setOddzialJuv(7); }},
    {"KodDuzedavivaa", Marks::OnChange, [](auto &p) { p.setKodDuzedavivaa(""); }, [](auto &p) { p.setKodDuzedavivaa("K1"); }},
    {"NumerUmowy", Marks::OnChange, [](auto &p) { p.setNumerUmowy(""); }, [](auto &p) { p.setNumerUmowy("U"); }},
    {"idInstalacji", Marks::OnChange, [](auto &p) { p.setidInstalacji(""); }, [](auto &p) { p.setidInstalacji("{X}"); }},
    {"KodOddzialu", Marks::OnChange, [](auto &p) { p.setKodOddzialu(""); }, [](auto &p) { p.setKodOddzialu("F1"); }},
    {"LocalBase", Marks::OnChange, [](auto &p) { p.setLocalBase(""); }, [](auto &p) { p.setLocalBase("/x/baza.mdb"); }},
    {"GenDwaRozlicz", Marks::Always, [](auto &p) { p.setGenDwaRozlicz(0); }, [](auto &p) { p.setGenDwaRozlicz(1); }},
    {"GenOsobRozliczDlaRodZlec", Marks::Always, [](auto &p) { p.setGenOsobRozliczDlaRodZlec(0); }, [](auto &p) { p.setGenOsobRozliczDlaRodZlec(1); }},
    {"Szyfrowanie", Marks::Always, [](auto &p) { p.setSzyfrowanie(0); }, [](auto &p) { p.setSzyfrowanie(2); }},
    {"SprawdzajLimitIlosciowy", Marks::Always, [](auto &p) { p.setSprawdzajLimitIlosciowy(0); }, [](auto &p) { p.setSprawdzajLimitIlosciowy(1); }},
    {"SystemUzytkownikow", Marks::Always, [](auto &p) { p.setSystemUzytkownikow(0); }, [](auto &p) { p.setSystemUzytkownikow(1); }},
    {"OstatniUzytkownik", Marks::Never, [](auto &p) { p.setOstatniUzytkownik(""); }, [](auto &p) { p.setOstatniUzytkownik("Admin"); }},
    {"CreateUserDAT", Marks::Always, [](auto &p) { p.setCreateUserDAT(0); }, [](auto &p) { p.setCreateUserDAT(1); }},
    {"TypIdSwd", Marks::Always, [](auto &p) { p.setTypIdSwd(""); }, [](auto &p) { p.setTypIdSwd("X"); }},
    {"JuvInfoKontakt", Marks::Always, [](auto &p) { p.setJuvInfoKontakt(""); }, [](auto &p) { p.setJuvInfoKontakt("tel"); }},
    {"JednostkaOrganizacyjna", Marks::Always, [](auto &p) { p.setJednostkaOrganizacyjna(""); }, [](auto &p) { p.setJednostkaOrganizacyjna("J"); }},
    {"KomorkaOrganizacyjna", Marks::Always, [](auto &p) { p.setKomorkaOrganizacyjna(""); }, [](auto &p) { p.setKomorkaOrganizacyjna("K"); }},
    {"NazwaSwiadcz", Marks::Always, [](auto &p) { p.setNazwaSwiadcz(""); }, [](auto &p) { p.setNazwaSwiadcz("N"); }},
    {"KodPocztowy", Marks::Always, [](auto &p) { p.setKodPocztowy(""); }, [](auto &p) { p.setKodPocztowy("00-001"); }},
    {"Ulica", Marks::Always, [](auto &p) { p.setUlica(""); }, [](auto &p) { p.setUlica("Długa"); }},
    {"Miasto", Marks::Always, [](auto &p) { p.setMiasto(""); }, [](auto &p) { p.setMiasto("Łódź"); }},
    {"NowyWniosekOdDaty", Marks::Never, [](auto &p) { p.setNowyWniosekOdDaty(day(2007, 1, 1)); }, [](auto &p) { p.setNowyWniosekOdDaty(day(2008, 1, 1)); }},
    {"OstrzegajOBrakuOkresuObowiazywania", Marks::Always, [](auto &p) { p.setOstrzegajOBrakuOkresuObowiazywania(0); }, [](auto &p) { p.setOstrzegajOBrakuOkresuObowiazywania(1); }},
    {"WymaganyNaWnioskuKodSwiadczenia", Marks::Always, [](auto &p) { p.setWymaganyNaWnioskuKodSwiadczenia(0); }, [](auto &p) { p.setWymaganyNaWnioskuKodSwiadczenia(1); }},
    {"WyzLimCenNaPodstOkrZaop", Marks::Always, [](auto &p) { p.setWyzLimCenNaPodstOkrZaop(0); }, [](auto &p) { p.setWyzLimCenNaPodstOkrZaop(1); }},
    {"ObowiazujeKomunikat21", Marks::Never, [](auto &p) { p.setObowiazujeKomunikat21(day(2007, 6, 1)); }, [](auto &p) { p.setObowiazujeKomunikat21(day(2008, 6, 1)); }},
    {"DataOdKomunikatQRTEK", Marks::OnChange, [](auto &p) { p.setDataOdKomunikatQRTEK(day(2990, 1, 1)); }, [](auto &p) { p.setDataOdKomunikatQRTEK(day(2990, 1, 1).addSecs(1)); }},
    {"DateLastBackup", Marks::OnChange, [](auto &p) { p.setDateLastBackup(day(1899, 12, 30)); }, [](auto &p) { p.setDateLastBackup(day(2024, 5, 1)); }},
    {"IsKomunikatQRTEK", Marks::OnChange, [](auto &p) { p.setIsKomunikatQRTEK(0); }, [](auto &p) { p.setIsKomunikatQRTEK(1); }},
    {"UwzgRodzSprPrzyGenLpWniosku", Marks::OnChange, [](auto &p) { p.setUwzgRodzSprPrzyGenLpWniosku(0); }, [](auto &p) { p.setUwzgRodzSprPrzyGenLpWniosku(1); }},
    {"LpWnioskuOd", Marks::OnChange, [](auto &p) { p.setLpWnioskuOd(Decimal::fromParts(0, 2)); }, [](auto &p) { p.setLpWnioskuOd(5); }},
    {"LpWnioskuDo", Marks::OnChange, [](auto &p) { p.setLpWnioskuDo(0); }, [](auto &p) { p.setLpWnioskuDo(9); }},
    {"LpWnioskuAuto", Marks::OnChange, [](auto &p) { p.setLpWnioskuAuto(1); }, [](auto &p) { p.setLpWnioskuAuto(0); }},
    {"UzywajZakresowPrzyGeneracjiLp", Marks::Always, [](auto &p) { p.setUzywajZakresowPrzyGeneracjiLp(0); }, [](auto &p) { p.setUzywajZakresowPrzyGeneracjiLp(1); }},
};

// Carries no state; each test builds its own records.
class SetterMarking : public ::testing::TestWithParam<SetterCase> {};

// The two blocks use separate records, so the first write can neither hide nor cause the second
// one's mark. A marking write must emit Dirty exactly once with true; a non-marking write must
// emit nothing.
TEST_P(SetterMarking, HeldValueAndNewValueMarkAsTheSetterKindSays)
{
    const SetterCase &c = GetParam();
    {
        ustawieniaProps p;
        DirtySpy spy(p);
        c.writeHeld(p);
        // Rewriting the held value marks only for Always. For example setGenDwaRozlicz(0) leaves
        // the record dirty, while setOddzialJuv(1) leaves it clean.
        const bool marks = c.marks == Marks::Always;
        EXPECT_EQ(p.IsDirty(), marks);
        EXPECT_EQ(spy.events, marks ? std::vector<bool>{true} : std::vector<bool>{});
    }
    {
        ustawieniaProps p;
        DirtySpy spy(p);
        c.writeOther(p);
        // A different value marks for OnChange and Always. Never rows, such as
        // setOstatniUzytkownik("Admin"), stay clean.
        const bool marks = c.marks != Marks::Never;
        EXPECT_EQ(p.IsDirty(), marks);
        EXPECT_EQ(spy.events, marks ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

// One test per row, named after the property so that a failure names it.
INSTANTIATE_TEST_SUITE_P(EveryProperty, SetterMarking, ::testing::ValuesIn(kSetterCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UstawieniaPropsTest, TextComparisonIsCaseSensitive)
{
    ustawieniaProps p;
    p.setKodDuzedavivaa("abc");
    // The mark is cleared before the spy exists, so the spy sees only the later writes.
    p.setIsDirty(false);
    DirtySpy spy(p);
    // The same text again is no change and emits nothing.
    p.setKodDuzedavivaa("abc");
    EXPECT_TRUE(spy.events.empty());
    // A text that differs only in letter case is a change.
    p.setKodDuzedavivaa("ABC");
    EXPECT_EQ(spy.events, std::vector<bool>{true});
}

// setIsDirty emits even when the flag keeps its value, while setIsEmpty emits nothing at all.
TEST(UstawieniaPropsTest, IsDirtyRaisesItsValueEvenWhenUnchanged)
{
    ustawieniaProps p;
    DirtySpy spy(p);
    p.setIsDirty(false);
    EXPECT_EQ(spy.events, std::vector<bool>{false});
    p.setIsEmpty(true);  // no event
    EXPECT_EQ(spy.events.size(), 1u);
}

// Switching ranges on keeps both bounds. Switching ranges off zeroes both bounds, yet still emits
// a single Dirty rather than one per property touched.
TEST(UstawieniaPropsTest, SwitchingRangesOffClearsTheRangeWithOneEvent)
{
    ustawieniaProps p;
    p.setLpWnioskuOd(100);
    p.setLpWnioskuDo(200);
    p.setIsDirty(false);
    {
        DirtySpy spy(p);
        p.setUzywajZakresowPrzyGeneracjiLp(1);
        EXPECT_EQ(p.LpWnioskuOd(), Decimal(100));
        EXPECT_EQ(p.LpWnioskuDo(), Decimal(200));
        EXPECT_EQ(spy.events, std::vector<bool>{true});
    }
    // Cleared again so that the second spy sees only the switch-off.
    p.setIsDirty(false);
    DirtySpy spy(p);
    p.setUzywajZakresowPrzyGeneracjiLp(0);
    EXPECT_TRUE(p.LpWnioskuOd().isZero());
    EXPECT_TRUE(p.LpWnioskuDo().isZero());
    EXPECT_EQ(spy.events, std::vector<bool>{true});
}

// Most texts read back trimmed, with a NUL character read as a space: "A", NUL, "B " reads "A B".
// JuvInfoKontakt and TypIdSwd come back exactly as written, spaces included.
TEST(UstawieniaPropsTest, TextsReadTrimmedExceptTheContactAndTheIdentifierKind)
{
    ustawieniaProps p;
    p.setKodDuzedavivaa(QStringLiteral("  K1 "));
    p.setMiasto(QStringLiteral("A") + QChar(0) + QStringLiteral("B "));
    p.setJuvInfoKontakt(QStringLiteral(" tel 1 "));
    p.setTypIdSwd(QStringLiteral(" "));
    EXPECT_EQ(p.KodDuzedavivaa(), "K1");
    EXPECT_EQ(p.Miasto(), "A B");
    EXPECT_EQ(p.JuvInfoKontakt(), " tel 1 ");
    EXPECT_EQ(p.TypIdSwd(), " ");
}

}  // namespace
