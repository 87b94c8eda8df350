/*
 * Exercises oddzial against a fresh database. It covers Load into a shared oddzialProps, from the
 * own table or, in work mode 1, from a contract cell; Save, Delete and UnDelete with their failure
 * messages; and ValidOddzial with the per-field length checks. It also covers the dirty tracking
 * of oddzialProps itself. Failures are provoked by dropping a table, after which every query on it
 * fails and the returned message carries the reason after a fixed sentence.
 */
#include "branches/oddzial.h"
#include "branches/oddzialpersist.h"
#include "branches/tests/branchesdb.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

class OddzialLoadTest : public branchestest::BranchesDb {
protected:
    // The name "przed" is a marker: a test can see whether Load replaced it or left it.
    std::shared_ptr<oddzialProps> withCode(const QString &kod)
    {
        auto p = std::make_shared<oddzialProps>();
        p->setKod(kod);
        p->setNazwa(QStringLiteral("przed"));
        return p;
    }
    QString msg;
};

// Every column is filled so each property read back can be checked. The stored code "Fil-A" is
// found by "fil-a", and the record takes the stored spelling. Aktywny 0 shows that a deleted
// branch still loads.
TEST_F(OddzialLoadTest, OwnTableFindsDeletedBranchesWhateverTheLetterCase)
{
    conn->execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, AdrKod, AdrUlica, AdrMiasto, Aktywny, IdInstalacji, "
                                 "JednostkaOrganizacyjna, KomorkaOrganizacyjna, LpWnioskuOd, LpWnioskuDo) "
                                 "VALUES ('Fil-A', 'Filia A', '00-001', 'Długa 1', 'Łódź', 0, '{G}', 'JO', 'KO', ?, ?)"),
                  {Value(Decimal(100)), Value(Decimal(200))});
    auto p = withCode(QStringLiteral("fil-a"));
    std::vector<bool> events;
    // Each Dirty signal is recorded; the last one being false shows that Load ends by clearing the
    // dirty flag.
    QObject::connect(p.get(), &oddzialProps::Dirty, [&](bool v) { events.push_back(v); });
    ASSERT_TRUE(oddzial::Load(p, msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(p->Kod(), "Fil-A");
    EXPECT_EQ(p->Nazwa(), "Filia A");
    EXPECT_EQ(p->KodPocztowy(), "00-001");
    EXPECT_EQ(p->Ulica(), "Długa 1");
    EXPECT_EQ(p->Miasto(), "Łódź");
    EXPECT_EQ(p->idInstalacji(), "{G}");
    EXPECT_EQ(p->JednostkaOrganizacyjna(), "JO");
    EXPECT_EQ(p->KomorkaOrganizacyjna(), "KO");
    EXPECT_EQ(p->LpWnioskuOd(), Decimal(100));
    EXPECT_EQ(p->LpWnioskuDo(), Decimal(200));
    EXPECT_FALSE(p->IsNew());
    EXPECT_FALSE(p->IsDirty());
    ASSERT_FALSE(events.empty());
    EXPECT_FALSE(events.back());
}

// A record that came with a code is marked not new even when no row matches, and only its code is
// cleared. A record with no code stays new, clean and empty.
TEST_F(OddzialLoadTest, CodeThatNoBranchCarriesComesBackEmpty)
{
    auto p = withCode(QStringLiteral("F99"));
    // Cleared first, so the dirty flag seen after Load can only come from Load clearing the code.
    p->setIsDirty(false);
    ASSERT_TRUE(oddzial::Load(p, msg));
    EXPECT_EQ(p->Kod(), "");
    EXPECT_FALSE(p->IsNew());
    EXPECT_TRUE(p->IsDirty());  // the code was cleared
    EXPECT_EQ(p->Nazwa(), "przed");

    auto fresh = std::make_shared<oddzialProps>();
    ASSERT_TRUE(oddzial::Load(fresh, msg));
    EXPECT_TRUE(fresh->IsNew());
    EXPECT_FALSE(fresh->IsDirty());
    EXPECT_EQ(fresh->Nazwa(), "");
}

// With work mode 1 the record is read from T_UMOWA_FILIA, limited to the record's idUmowa,
// together with the range row of its cell code.
TEST_F(OddzialLoadTest, ContractModeReadsTheCellWithItsRange)
{
    addCell(7, QStringLiteral("K1"), QStringLiteral("Komórka 1"), QStringLiteral("Łódź"));
    addCell(7, QStringLiteral("K2"), QStringLiteral("Komórka 2"));
    addRange(QStringLiteral("K1"), 10, 20, 1);
    Global::gUIVersion = 1;

    auto p = withCode(QStringLiteral("K1"));
    p->setidUmowa(7);
    ASSERT_TRUE(oddzial::Load(p, msg)) << msg.toStdString();
    EXPECT_EQ(p->Kod(), "K1");
    EXPECT_EQ(p->Nazwa(), "Komórka 1");
    EXPECT_EQ(p->KodRes7(), "001");
    EXPECT_EQ(p->KodTeryt(), "1061011");
    EXPECT_EQ(p->Miasto(), "Łódź");
    EXPECT_EQ(p->LpWnioskuDo(), Decimal(20));
    EXPECT_EQ(p->Domyslny(), 1);

    // K2 has no range row, so the range ends read as zero and Domyslny as 0.
    auto noRange = withCode(QStringLiteral("K2"));
    noRange->setidUmowa(7);
    ASSERT_TRUE(oddzial::Load(noRange, msg));
    EXPECT_EQ(noRange->Kod(), "K2");
    EXPECT_TRUE(noRange->LpWnioskuOd().isZero());
    EXPECT_EQ(noRange->Domyslny(), 0);

    auto otherContract = withCode(QStringLiteral("K1"));
    ASSERT_TRUE(oddzial::Load(otherContract, msg));  // idUmowa 0
    EXPECT_EQ(otherContract->Kod(), "");
}

// Dropping T_ODDZIALY makes the query fail. The message is the fixed sentence, a line break, then
// a '[' that opens the reason.
TEST_F(OddzialLoadTest, DatabaseFailureComesBackWithTheReason)
{
    conn->exec(QStringLiteral("DROP TABLE T_ODDZIALY"));
    auto p = withCode(QStringLiteral("F1"));
    EXPECT_FALSE(oddzial::Load(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania danych opisowych oddzialu!\n[")))
        << msg.toStdString();
}

// ---------------------------------------------------------------- saving and deleting

class OddzialSaveTest : public branchestest::BranchesDb {
protected:
    qint64 branches() { return count(QStringLiteral("SELECT COUNT(*) FROM T_ODDZIALY")); }
    qint64 ranges() { return count(QStringLiteral("SELECT COUNT(*) FROM T_UMOWA_FILIA_ZAKRESY_LP")); }
    QString msg;
};

// Covers both paths of Save: a new record is inserted with Aktywny 1, and a loaded one is updated
// in place.
TEST_F(OddzialSaveTest, NewBranchIsInsertedActiveAndReadsBackAsSaved)
{
    auto p = std::make_shared<oddzialProps>();
    p->setKod(QStringLiteral("F7"));
    p->setNazwa(QStringLiteral("Filia siódma"));
    p->setMiasto(QStringLiteral("GDAŃSK"));
    p->setJednostkaOrganizacyjna(QStringLiteral("JO-1"));
    p->setLpWnioskuOd(Decimal(100));
    // Twelve digits, the widest end the dialog's range box takes, to show the value survives the
    // round trip unchanged.
    p->setLpWnioskuDo(Decimal(999999999999LL));
    ASSERT_TRUE(oddzial::Save(*p, msg)) << msg.toStdString();
    EXPECT_TRUE(p->IsNew());  // saving leaves the flags alone
    EXPECT_TRUE(p->IsDirty());
    EXPECT_EQ(aktywny(QStringLiteral("F7")), 1);
    // Empty optional texts are stored as null, the name as it is.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ODDZIALY WHERE AdrKod IS NULL AND AdrUlica IS NULL "
                                   "AND IdInstalacji IS NULL AND KomorkaOrganizacyjna IS NULL AND AdrMiasto = 'GDAŃSK'")),
              1);

    auto back = std::make_shared<oddzialProps>();
    // Lower case again: the read-back finds F7 whatever the case.
    back->setKod(QStringLiteral("f7"));
    ASSERT_TRUE(oddzial::Load(back, msg));
    EXPECT_EQ(back->Kod(), "F7");
    EXPECT_EQ(back->Nazwa(), "Filia siódma");
    EXPECT_EQ(back->JednostkaOrganizacyjna(), "JO-1");
    EXPECT_EQ(back->LpWnioskuDo(), Decimal(999999999999LL));

    // An update rewrites every column but the code and the deletion flag.
    ASSERT_TRUE(oddzial::Delete(QStringLiteral("F7"), msg));
    // back came from Load and is no longer new, so this Save takes the update path.
    back->setNazwa(QStringLiteral("Filia 7"));
    // An empty town replaces GDAŃSK and reads back as empty text.
    back->setMiasto(QString());
    back->setLpWnioskuOd(Decimal(0));
    ASSERT_TRUE(oddzial::Save(*back, msg)) << msg.toStdString();
    auto again = std::make_shared<oddzialProps>();
    again->setKod(QStringLiteral("F7"));
    ASSERT_TRUE(oddzial::Load(again, msg));
    EXPECT_EQ(again->Nazwa(), "Filia 7");
    EXPECT_EQ(again->Miasto(), "");
    EXPECT_TRUE(again->LpWnioskuOd().isZero());
    EXPECT_EQ(aktywny(QStringLiteral("F7")), 0);
    EXPECT_EQ(branches(), 1);
}

TEST_F(OddzialSaveTest, OnlyTrackedChangesAreSaved)
{
    // A clean record writes nothing, even a new one; the plain setters do not make it dirty.
    oddzialProps p;
    p.setKod(QStringLiteral("F1"));
    p.setNazwa(QStringLiteral("Filia"));
    p.setIsDirty(false);
    // These setters change fields without raising Dirty, so IsDirty stays false and Save writes to
    // neither table.
    p.setidInstalacji(QStringLiteral("{X}"));
    p.setKodRes7(QStringLiteral("1"));
    p.setKodRes8(QStringLiteral("2"));
    p.setKodTeryt(QStringLiteral("3"));
    p.setidUmowa(4);
    EXPECT_FALSE(p.IsDirty());
    ASSERT_TRUE(oddzial::Save(p, msg));
    EXPECT_EQ(branches(), 0);
    EXPECT_EQ(ranges(), 0);
}

// gUIVersion stays at 0 from SetUp, yet the non-zero idUmowa alone sends the record to the range
// table.
TEST_F(OddzialSaveTest, ARecordWithAContractWritesOnlyItsCellRangeWhateverTheWorkMode)
{
    oddzialProps p;
    p.setidUmowa(7);
    p.setKod(QStringLiteral("K1"));
    p.setNazwa(QStringLiteral("Komórka"));
    p.setLpWnioskuOd(Decimal(5));
    // The inserted range row gets Domyslny 0 and no installation id, and T_ODDZIALY stays empty.
    ASSERT_TRUE(oddzial::Save(p, msg)) << msg.toStdString();
    EXPECT_EQ(branches(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_UMOWA_FILIA_ZAKRESY_LP WHERE KodKomorki = 'K1' "
                                   "AND LpWnioskuOd = ? AND Domyslny = 0 AND IdInstalacji IS NULL"),
                    {Value(Decimal(5))}),
              1);
}

TEST_F(OddzialSaveTest, AnInsertThatFailsKeepsNothingAndSaysWhy)
{
    addBranch({QStringLiteral("F1"), QStringLiteral("Filia")});
    oddzialProps dup;
    dup.setKod(QStringLiteral("f1"));  // the key ignores letter case
    dup.setNazwa(QStringLiteral("Druga"));
    // The insert meets the existing F1 row and fails.
    EXPECT_FALSE(oddzial::Save(dup, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas zapisywania danych opisowych oddziału!\n[")))
        << msg.toStdString();

    // A text too long for its column is refused, never cut.
    oddzialProps tooLong;
    tooLong.setKod(QStringLiteral("F2"));
    tooLong.setNazwa(QStringLiteral("Filia"));
    // Thirteen characters, one more than the twelve the field check further down accepts.
    tooLong.setKomorkaOrganizacyjna(QStringLiteral("1234567890123"));
    EXPECT_FALSE(oddzial::Save(tooLong, msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("@KomorkaOrganizacyjna"))) << msg.toStdString();
    // Still one row: neither failed insert left anything behind.
    EXPECT_EQ(branches(), 1);
}

TEST_F(OddzialSaveTest, DeleteAndUnDeleteOnlyFlipTheFlag)
{
    addBranch({QStringLiteral("F1"), QStringLiteral("Filia")});
    // Delete matches the code in any case, and UnDelete sets the flag back to 1.
    ASSERT_TRUE(oddzial::Delete(QStringLiteral("f1"), msg));
    EXPECT_EQ(aktywny(QStringLiteral("F1")), 0);
    ASSERT_TRUE(oddzial::UnDelete(QStringLiteral("F1"), msg));
    EXPECT_EQ(aktywny(QStringLiteral("F1")), 1);
    // A code no branch carries is not an error: Delete succeeds and changes nothing.
    EXPECT_TRUE(oddzial::Delete(QStringLiteral("NIE-MA"), msg));
    EXPECT_EQ(branches(), 1);
}

TEST_F(OddzialSaveTest, StorageFailuresNameTheOperation)
{
    conn->exec(QStringLiteral("DROP TABLE T_ODDZIALY"));
    oddzialProps existing;
    existing.setKod(QStringLiteral("F1"));
    existing.setNazwa(QStringLiteral("Filia"));
    // Not new, so Save takes the update path, whose failure says "modyfikowania"; a new record
    // would fail with the insert sentence instead.
    existing.setIsNew(false);
    const struct {
        std::function<bool(QString &)> run;
        QString sentence;
    } cases[] = {
        {[&](QString &m) { return oddzial::Save(existing, m); },
         QStringLiteral("Wystąpił błąd podczas modyfikowania danych opisowych oddziału!")},
        {[](QString &m) { return oddzial::Delete(QStringLiteral("F1"), m); },
         QStringLiteral("Wystąpił błąd podczas usówania danych opisowych oddziału!")},
        {[](QString &m) { return oddzial::UnDelete(QStringLiteral("F1"), m); },
         QStringLiteral("Wystąpił błąd podczas przywracania filii!")},
    };
    for (const auto &c : cases) {
        // A fresh message per case, so text left by an earlier case cannot satisfy the check.
        QString m;
        EXPECT_FALSE(c.run(m));
        EXPECT_TRUE(m.startsWith(c.sentence + QStringLiteral("\n["))) << m.toStdString();
    }
}

// ---------------------------------------------------------------- validation

class OddzialValidTest : public branchestest::BranchesDb {
protected:
    // A record that passes every check; each test breaks one field.
    static std::unique_ptr<oddzialProps> valid()
    {
        auto p = std::make_unique<oddzialProps>();
        p->setKod(QStringLiteral("F9"));
        p->setNazwa(QStringLiteral("Filia"));
        return p;
    }
    std::int32_t field = -1;
    QString msg;
};

// A zero end counts as not set, so 120-0 and 0-500 pass. With both ends set, OD must be strictly
// below DO, so 499-500 passes and 500-500 fails.
TEST_F(OddzialValidTest, RangeEndsMustRiseWhenBothAreSet)
{
    const struct {
        int od, doo;
        bool ok;
    } cases[] = {{0, 500, true}, {120, 0, true}, {0, 0, true}, {499, 500, true}, {500, 500, false}, {600, 500, false}};
    for (const auto &c : cases) {
        auto p = valid();
        p->setLpWnioskuOd(Decimal(c.od));
        p->setLpWnioskuDo(Decimal(c.doo));
        // Reset per case so a field or message from an earlier failing case cannot leak into this
        // one.
        field = -1;
        msg.clear();
        EXPECT_EQ(oddzial::ValidOddzial(*p, field, msg), c.ok) << c.od << "-" << c.doo;
        if (!c.ok) {
            EXPECT_EQ(field, oddzial::PoleLpWnioskuDo);
            EXPECT_EQ(msg, "Niepoprawnie określono zakres dla numeru porządkowego wniosków na sprawozdaniu.\n"
                           "Numer porządkowy OD musi być mniejszy od numeru porządkowego DO.");
        }
    }
}

// F1 is deleted, yet its code still counts as taken, and "f1" matches it whatever the case.
TEST_F(OddzialValidTest, CodeAndNameAreRequiredAndANewCodeMustBeFree)
{
    addBranch({QStringLiteral("F1"), QStringLiteral("Usunięta"), {}, {}, {}, 0});
    auto taken = valid();
    taken->setKod(QStringLiteral("f1"));
    EXPECT_FALSE(oddzial::ValidOddzial(*taken, field, msg));
    EXPECT_EQ(field, oddzial::PoleKod);
    EXPECT_EQ(msg, "W bazie istnieje pozycja o takim kodzie!");

    // An existing branch keeps its own code.
    taken->setIsNew(false);
    msg.clear();
    EXPECT_TRUE(oddzial::ValidOddzial(*taken, field, msg)) << msg.toStdString();

    auto noCode = valid();
    noCode->setKod(QString());
    EXPECT_FALSE(oddzial::ValidOddzial(*noCode, field, msg));
    EXPECT_EQ(field, oddzial::PoleKod);
    EXPECT_EQ(msg, "Proszę wprowadzić kod oddziału!!");

    auto noName = valid();
    // Three spaces count as no name.
    noName->setNazwa(QStringLiteral("   "));
    EXPECT_FALSE(oddzial::ValidOddzial(*noName, field, msg));
    EXPECT_EQ(field, oddzial::PoleNazwa);
    EXPECT_EQ(msg, "Proszę wprowadzić nazwę oddziału!!");
}

// With T_ODDZIALY gone, the existence check cannot run. ValidOddzial still reports the missing
// name and otherwise passes the record.
TEST_F(OddzialValidTest, AFailedExistenceCheckDoesNotBlockTheOtherChecks)
{
    conn->exec(QStringLiteral("DROP TABLE T_ODDZIALY"));
    auto noName = valid();
    noName->setNazwa(QString());
    EXPECT_FALSE(oddzial::ValidOddzial(*noName, field, msg));
    EXPECT_EQ(field, oddzial::PoleNazwa);
    EXPECT_TRUE(oddzial::ValidOddzial(*valid(), field, msg));
}

// Each check accepts exactly longest characters and refuses one more. Filling with Ż, which takes
// two bytes in UTF-8, shows that length is counted in characters.
TEST(OddzialFieldChecks, EachFieldStopsAtItsLength)
{
    const struct {
        bool (*check)(const QString &);
        int longest;
    } cases[] = {{&oddzial::ValidKod, 15},       {&oddzial::ValidNazwa, 150},
                 {&oddzial::ValidKodPocztowy, 6}, {&oddzial::ValidUlica, 50},
                 {&oddzial::ValidMiasto, 40},    {&oddzial::ValidJednostkaOrganizacyjna, 16},
                 {&oddzial::ValidKomorkaOrganizacyjna, 12}};
    for (const auto &c : cases) {
        EXPECT_TRUE(c.check(QString(c.longest, QChar(u'Ż')))) << c.longest;
        EXPECT_FALSE(c.check(QString(c.longest + 1, QLatin1Char('a')))) << c.longest;
    }
}

// ---------------------------------------------------------------- the record

TEST(OddzialPropsTest, TrackedSettersRaiseDirtyOnlyOnAChange)
{
    oddzialProps p;
    EXPECT_TRUE(p.IsNew());
    EXPECT_FALSE(p.IsDirty());
    std::vector<bool> events;
    QObject::connect(&p, &oddzialProps::Dirty, [&](bool v) { events.push_back(v); });
    // Setting a tracked field to the value it already holds (zero, 0, empty) raises nothing.
    p.setLpWnioskuOd(Decimal(0));
    p.setDomyslny(0);
    p.setKod(QString());
    EXPECT_TRUE(events.empty());
    p.setLpWnioskuOd(Decimal(12));
    EXPECT_EQ(events, std::vector<bool>{true});
    // The same value twice raises Dirty only once.
    p.setLpWnioskuOd(Decimal(12));
    EXPECT_EQ(events.size(), 1u);
    p.setIsDirty(true);  // raised even when unchanged
    EXPECT_EQ(events, (std::vector<bool>{true, true}));
    // setKod trims spaces at both ends.
    p.setKod(QStringLiteral("  F1 "));
    EXPECT_EQ(p.Kod(), "F1");
}

}  // namespace
