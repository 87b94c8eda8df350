// The branch lists, their search filter and the branch name look-up.
#include "branches/oddzialy.h"
#include "branches/tests/branchesdb.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Three branches: F1 with a full address, F2 with a name holding an apostrophe, and F3 deleted.
class OddzialyTest : public branchestest::BranchesDb {
protected:
    void SetUp() override
    {
        BranchesDb::SetUp();
        addBranch({QStringLiteral("F1"), QStringLiteral("Filia północna"), QStringLiteral("GDAŃSK"),
                   QStringLiteral("DŁUGA 1"), QStringLiteral("80-001")});
        addBranch({QStringLiteral("F2"), QStringLiteral("Filia O'Connor"), QStringLiteral("ŁÓDŹ")});
        addBranch({QStringLiteral("F3"), QStringLiteral("Filia zamknięta"), QStringLiteral("SOPOT"), {}, {}, 0});
    }
    // One field of every row the list shows, in its order.
    static QStringList column(Recordset &rs, const char *field)
    {
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.value(QLatin1String(field)).toDisplayString();
        return out;
    }
    QString msg;
};

TEST_F(OddzialyTest, OwnListShowsDeletedBranchesOnlyWhenAskedAndMarksThem)
{
    Recordset rs;
    ASSERT_TRUE(oddzialy::Load(rs, msg, false)) << msg.toStdString();
    EXPECT_EQ(column(rs, "Kod"), QStringList({"F1", "F2"}));
    EXPECT_EQ(column(rs, "Aktywny"), QStringList({"", ""}));
    ASSERT_TRUE(oddzialy::Load(rs, msg, true));
    EXPECT_EQ(column(rs, "Kod"), QStringList({"F1", "F2", "F3"}));
    EXPECT_EQ(column(rs, "Aktywny"), QStringList({"", "", "X"}));
    EXPECT_EQ(column(rs, "KodPocztowy"), QStringList({"80-001", "", ""}));
    // The column positions are fixed: Aktywny, Kod, Nazwa and KodPocztowy come before Ulica at 4
    // and Miasto at 5.
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("Ulica")), 4);
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("Miasto")), 5);
}

TEST_F(OddzialyTest, ContractListShowsTheCellsOfThatContractByCodeDescending)
{
    addCell(7, QStringLiteral("K1"), QStringLiteral("Komórka 1"));
    addCell(7, QStringLiteral("K2"), QStringLiteral("Komórka 2"));
    // A cell of another contract, which must not appear.
    addCell(8, QStringLiteral("K9"), QStringLiteral("Obca"));
    addRange(QStringLiteral("K2"), 0, 0, 1);
    Recordset rs;
    ASSERT_TRUE(oddzialy::LoadFromUmowa(rs, 7, msg)) << msg.toStdString();
    EXPECT_EQ(column(rs, "Kod"), QStringList({"K2", "K1"}));
    EXPECT_EQ(column(rs, "Aktywny"), QStringList({"", ""}));
    // The last row is K1, the cell without a range row.
    rs.moveLast();
    EXPECT_TRUE(rs.value(QStringLiteral("Domyslny")).isNull());  // no range row
    EXPECT_EQ(column(rs, "KodTeryt"), QStringList({"1061011", "1061011"}));

    // An unknown contract is not a failure; the list just comes back empty.
    ASSERT_TRUE(oddzialy::LoadFromUmowa(rs, 42, msg));
    EXPECT_TRUE(rs.isEmpty());
}

TEST_F(OddzialyTest, PrintPickListsOfferTheActiveBranchesOrTheContractCellsAndNoBranch)
{
    addCell(7, QStringLiteral("K1"), QStringLiteral("Komórka 1"));
    addCell(8, QStringLiteral("K1"), QStringLiteral("Ta sama w innej umowie"));
    // K1 again in contract 8, so the contract-7 list shows that cells are chosen by contract, not
    // by code.
    addCell(8, QStringLiteral("K2"), QStringLiteral("Obca"));
    Recordset rs;
    ASSERT_TRUE(oddzialy::LoadForWydruk(rs, msg)) << msg.toStdString();
    // The pick lists are unsorted, so codes and names are sorted before comparing.
    QStringList kody = column(rs, "Kod");
    kody.sort();
    EXPECT_EQ(kody, QStringList({"-", "F1", "F2"}));
    // find moves the cursor to the "-" row, so the next value reads that row's name.
    ASSERT_TRUE(rs.find([](const Recordset::RowView &r) { return r[QStringLiteral("Kod")].text() == "-"; }));
    EXPECT_EQ(rs.value(QStringLiteral("Nazwa")).text(), "---------------");

    ASSERT_TRUE(oddzialy::LoadForWydrukFromUmowa(rs, 7, msg)) << msg.toStdString();
    QStringList nazwy = column(rs, "Nazwa");
    nazwy.sort();
    EXPECT_EQ(nazwy, QStringList({"---------------", "Komórka 1"}));
}

// Filter works on the loaded list, and each call replaces the last one: after narrower searches,
// the last case brings all three rows back.
TEST_F(OddzialyTest, FilterMatchesTheSearchedColumnsLiterallyAndIgnoresCase)
{
    Recordset rs;
    ASSERT_TRUE(oddzialy::Load(rs, msg, true));
    const struct {
        QString search;
        QStringList kody;
    } cases[] = {
        {QStringLiteral("   "), {"F1", "F2", "F3"}},
        {QStringLiteral("łódź"), {"F2"}},          // town, Polish capitals
        {QStringLiteral("o'c"), {"F2"}},            // an apostrophe is a character like any other
        {QStringLiteral("80-0"), {"F1"}},           // postal code
        {QStringLiteral("długa"), {"F1"}},          // street
        {QStringLiteral("f3"), {"F3"}},             // code
        {QStringLiteral("filia%"), {}},             // no wildcards
        {QStringLiteral("Filia"), {"F1", "F2", "F3"}},
    };
    for (const auto &c : cases) {
        oddzialy::Filter(rs, c.search);
        EXPECT_EQ(column(rs, "Kod"), c.kody) << c.search.toStdString();
    }
}

TEST_F(OddzialyTest, BranchNameComesFromTheOwnTableWhateverTheWorkMode)
{
    addCell(7, QStringLiteral("K1"), QStringLiteral("Komórka 1"));
    Global::gUIVersion = 1;
    // Work mode 1, yet the name comes from T_ODDZIALY. A deleted branch is found in any case, and
    // a contract cell code gives empty text.
    EXPECT_EQ(oddzialy::GetOddzialOpis(QStringLiteral("f3")), "Filia zamknięta");
    EXPECT_EQ(oddzialy::GetOddzialOpis(QStringLiteral("K1")), "");
    EXPECT_EQ(oddzialy::GetOddzialOpis(QString()), "");
    conn->exec(QStringLiteral("DROP TABLE T_ODDZIALY"));
    // A failed query also gives empty text, not an error.
    EXPECT_EQ(oddzialy::GetOddzialOpis(QStringLiteral("F1")), "");
}

TEST_F(OddzialyTest, AFailedListLeavesTheCallersListAsItWas)
{
    Recordset rs;
    ASSERT_TRUE(oddzialy::Load(rs, msg, false));
    conn->exec(QStringLiteral("DROP TABLE T_ODDZIALY"));
    EXPECT_FALSE(oddzialy::Load(rs, msg, false));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania listy oddziałów!\n[")))
        << msg.toStdString();
    // The two rows of the first load are still there after the failed reload.
    EXPECT_EQ(rs.recordCount(), 2);
}

}  // namespace
