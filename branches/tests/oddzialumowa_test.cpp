// The cells of a contract: their ranges and the one default cell of the database.
#include "branches/oddzial.h"
#include "branches/oddzialpersist.h"
#include "branches/tests/branchesdb.h"
#include "platform/db/connection.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

// Contracts 7 and 9 both have a cell K1, while contract 8 has the single cell K3. Range rows carry
// only the cell code, so a K1 range row is not tied to either contract.
class OddzialUmowaTest : public branchestest::BranchesDb {
protected:
    void SetUp() override
    {
        BranchesDb::SetUp();
        addCell(7, QStringLiteral("K1"), QStringLiteral("Komórka 1"), QStringLiteral("ŁÓDŹ"));
        addCell(7, QStringLiteral("K2"), QStringLiteral("Komórka 2"));
        addCell(8, QStringLiteral("K3"), QStringLiteral("Komórka 3"));
        addCell(9, QStringLiteral("K1"), QStringLiteral("Komórka 1 z roku 2009"));
    }
    // A contract-7 record carrying the range and flag to save.
    static std::unique_ptr<oddzialProps> cell(const QString &kod, int od, int doo, quint8 domyslny)
    {
        auto p = std::make_unique<oddzialProps>();
        p->setidUmowa(7);
        p->setKod(kod);
        p->setLpWnioskuOd(Decimal(od));
        p->setLpWnioskuDo(Decimal(doo));
        p->setDomyslny(domyslny);
        return p;
    }

    // "kod:od-do:flag" of every range row, by code.
    QStringList rangeRows()
    {
        // Sorted by code so the comparisons do not depend on insert order.
        const Recordset rs = conn->query(QStringLiteral("SELECT KodKomorki, LpWnioskuOd, LpWnioskuDo, Domyslny "
                                                        "FROM T_UMOWA_FILIA_ZAKRESY_LP ORDER BY KodKomorki"));
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << QStringLiteral("%1:%2-%3:%4")
                       .arg(rs.valueAt(i, 0).toDisplayString(), rs.valueAt(i, 1).toDisplayString(),
                            rs.valueAt(i, 2).toDisplayString(), rs.valueAt(i, 3).toDisplayString());
        return out;
    }
    QString msg;
};

TEST_F(OddzialUmowaTest, SaveInUFZInsertsThenUpdatesAndKeepsOneDefaultInTheDatabase)
{
    addRange(QStringLiteral("K3"), 0, 0, 1);  // the default of another contract
    ASSERT_TRUE(oddzialPersist::SaveInUFZ(*cell(QStringLiteral("K1"), 10, 20, 0), msg)) << msg.toStdString();
    EXPECT_EQ(rangeRows(), QStringList({"K1:10-20:0", "K3:0-0:1"}));

    // Lower-case "k1" updates the existing K1 row rather than adding one. Flag 1 also clears K3's
    // flag although K3 belongs to contract 8, so there is one default in the whole table.
    ASSERT_TRUE(oddzialPersist::SaveInUFZ(*cell(QStringLiteral("k1"), 30, 40, 1), msg)) << msg.toStdString();
    EXPECT_EQ(rangeRows(), QStringList({"K1:30-40:1", "K3:0-0:0"}));
    // Neither the insert nor the update sets an installation id.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_UMOWA_FILIA_ZAKRESY_LP WHERE IdInstalacji IS NULL")), 2);
}

TEST_F(OddzialUmowaTest, SaveInUFZJoinsTheCallersTransaction)
{
    {
        // Leaving the block without commit rolls back what SaveInUFZ wrote, which shows the write
        // ran inside the caller's transaction.
        db::Transaction importing(*conn);
        ASSERT_TRUE(oddzialPersist::SaveInUFZ(*cell(QStringLiteral("K2"), 1, 2, 1), msg)) << msg.toStdString();
        EXPECT_EQ(conn->transactionDepth(), 1);
        // the import fails afterwards and rolls back
    }
    EXPECT_TRUE(rangeRows().isEmpty());
}

TEST_F(OddzialUmowaTest, LoadDomyslnyFillsTheDefaultCellOfTheContractOnly)
{
    auto p = std::make_shared<oddzialProps>();
    p->setidUmowa(7);
    p->setKod(QStringLiteral("stary"));
    // Made clean so the dirty flag later shows that LoadDomyslny changed the values.
    p->setIsDirty(false);

    // No default, and a default that belongs to another contract: nothing changes.
    addRange(QStringLiteral("K3"), 0, 0, 1);
    // K3's default belongs to contract 8, so contract 7 has none; LoadDomyslny succeeds and leaves
    // the record untouched.
    ASSERT_TRUE(oddzial::LoadDomyslny(p, msg));
    EXPECT_EQ(p->Kod(), "stary");
    EXPECT_TRUE(p->IsNew());
    EXPECT_FALSE(p->IsDirty());

    // Now K1 is the default, and K3's flag is cleared.
    ASSERT_TRUE(oddzialPersist::SaveInUFZ(*cell(QStringLiteral("K1"), 5, 50, 1), msg));
    ASSERT_TRUE(oddzial::LoadDomyslny(p, msg)) << msg.toStdString();
    EXPECT_EQ(p->Kod(), "K1");
    EXPECT_EQ(p->Nazwa(), "Komórka 1");
    EXPECT_EQ(p->Miasto(), "ŁÓDŹ");
    EXPECT_EQ(p->KodRes8(), "02");
    EXPECT_EQ(p->LpWnioskuOd(), Decimal(5));
    EXPECT_EQ(p->Domyslny(), 1);
    EXPECT_TRUE(p->IsNew());     // untouched
    EXPECT_TRUE(p->IsDirty());   // the values changed
}

TEST_F(OddzialUmowaTest, SetAsDefaultMarksTheOnlyCellOfAContract)
{
    addRange(QStringLiteral("K3"), 100, 200, 0);
    addRange(QStringLiteral("K1"), 0, 0, 1);
    // Two cells, or none: nothing is written.
    ASSERT_TRUE(oddzial::SetAsDefault(7, msg));
    ASSERT_TRUE(oddzial::SetAsDefault(42, msg));
    EXPECT_EQ(rangeRows(), QStringList({"K1:0-0:1", "K3:100-200:0"}));

    // The only cell keeps the range the user gave it.
    ASSERT_TRUE(oddzial::SetAsDefault(8, msg)) << msg.toStdString();
    // Contract 8's only cell K3 becomes the default with its range kept, and K1 loses its flag.
    EXPECT_EQ(rangeRows(), QStringList({"K1:0-0:0", "K3:100-200:1"}));

    // A cell without a range row gets one.
    conn->execute(QStringLiteral("DELETE FROM T_UMOWA_FILIA_ZAKRESY_LP"));
    // Contract 9's only cell K1 now has no range row, so one is inserted with 0-0 and the flag
    // set.
    ASSERT_TRUE(oddzial::SetAsDefault(9, msg));
    EXPECT_EQ(rangeRows(), QStringList({"K1:0-0:1"}));
}

// Once the range table is gone, each of the three calls returns false and fills the message.
TEST_F(OddzialUmowaTest, FailuresOfTheCellWritesGiveTheBareReason)
{
    conn->exec(QStringLiteral("DROP TABLE T_UMOWA_FILIA_ZAKRESY_LP"));
    EXPECT_FALSE(oddzialPersist::SaveInUFZ(*cell(QStringLiteral("K1"), 1, 2, 0), msg));
    EXPECT_EQ(msg, QStringLiteral("błąd bazy danych"));  // SQLite's words, naming the table, are logged
    auto p = std::make_shared<oddzialProps>();
    p->setidUmowa(7);
    EXPECT_FALSE(oddzial::LoadDomyslny(p, msg));
    EXPECT_FALSE(msg.isEmpty());
    EXPECT_FALSE(oddzial::SetAsDefault(8, msg));
    EXPECT_FALSE(msg.isEmpty());
}

TEST_F(OddzialUmowaTest, ExistKodFindsDeletedBranchesAndNeverAnEmptyCode)
{
    addBranch({QStringLiteral("F1"), QStringLiteral("Filia"), {}, {}, {}, 0});
    // The lookup covers deleted branches and ignores case; a hit sets the message and a miss
    // clears it.
    EXPECT_TRUE(oddzialPersist::ExistKod(QStringLiteral("f1"), msg));
    EXPECT_EQ(msg, "W bazie istnieje pozycja o takim kodzie!");
    EXPECT_FALSE(oddzialPersist::ExistKod(QStringLiteral("F2"), msg));
    EXPECT_TRUE(msg.isEmpty());
    // An empty code is never reported as taken.
    EXPECT_FALSE(oddzialPersist::ExistKod(QString(), msg));
}

}  // namespace
