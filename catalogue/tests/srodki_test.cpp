/*
 * Exercises Srodki's catalogue queries against a CatalogueDb seeded with four items in SetUp. It
 * covers loading a group with or without deleted items, free-text filtering of a loaded recordset,
 * listing contract items with their period rows, deleting the whole table, and the message and
 * rows left behind when the table is missing. Filter works on whatever Load or LoadFromUmowa last
 * put into the recordset.
 */
#include "catalogue/srodki.h"
#include "catalogue/tests/cataloguedb.h"
#include <gtest/gtest.h>

using cataloguetest::CatalogueDb;

namespace {

// Display text of one field per row, starting from the first row; the field defaults to Kod.
QStringList codes(Recordset rs, const char *field = "Kod")
{
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(QLatin1String(field)).toDisplayString();
    return out;
}

class SrodkiTest : public ::testing::Test {
protected:
    CatalogueDb db;
    void SetUp() override
    {
        // The third value is the group, as the group-2 cases show (B03 and D04); no item is in
        // group 1, and the empty-group case relies on that.
        db.addItem({QStringLiteral("C01"), QStringLiteral("Kołnierz ortopedyczny"), "0", "1", "15", "1", "R.C01", "36.18"});
        db.addItem({QStringLiteral("a02"), QStringLiteral("Aparat słuchowy"), "3", "1", "2500", "2", "R'A02", "37.18"});
        db.addItem({QStringLiteral("B03"), QStringLiteral("Soczewka ABC"), "2", "0", "12.5", "15", {}, "35.18"});
        db.addItem({QStringLiteral("D04"), QStringLiteral("Okulary"), "2", "1", "0", "0", {}, {}});
    }
};

}  // namespace

TEST_F(SrodkiTest, LoadsTheCatalogueOfAGroupByCode)
{
    // Rows are ordered by code regardless of case, so "a02" comes before "B03" and "C01"; Aktywny
    // reads "X" for the deleted B03 and empty otherwise.
    const struct {
        const char *name;
        int grupa;
        bool usuniete;
        QStringList kody;
        QStringList aktywny;
    } cases[] = {
        {"all groups, active", -1, false, {"a02", "C01", "D04"}, {"", "", ""}},
        {"all groups with deleted", -1, true, {"a02", "B03", "C01", "D04"}, {"", "X", "", ""}},
        {"group 2, active", 2, false, {"D04"}, {""}},
        {"group 2 with deleted", 2, true, {"B03", "D04"}, {"X", ""}},
        {"empty group", 1, false, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        // msg starts non-empty to show that a successful Load clears it.
        QString msg = QStringLiteral("stare");
        ASSERT_TRUE(Srodki::Load(rs, msg, c.grupa, c.usuniete));
        EXPECT_EQ(msg, "");
        EXPECT_EQ(codes(rs), c.kody);
        EXPECT_EQ(codes(rs, "Aktywny"), c.aktywny);
    }
    Recordset rs;
    QString msg;
    ASSERT_TRUE(Srodki::Load(rs, msg, -1, false));
    QStringList names;
    for (const Field &f : rs.fields())
        names << f.name;
    // The column order is fixed, with Aktywny first and KodSwiadczenia last.
    EXPECT_EQ(names, QStringList({"Aktywny", "Id", "Kod", "Opis", "LimitCeny", "Refundacja", "IloscSztuk", "KodWGRozp",
                                  "KodSwiadczenia"}));
}

TEST_F(SrodkiTest, FiltersByTextsAndNumbers)
{
    Recordset rs;
    QString msg;
    ASSERT_TRUE(Srodki::Load(rs, msg, -1, true));
    // A blank search keeps every row, and matching ignores case. Quotes, "%" and "_" are taken
    // literally, so "%" and "_0" match nothing. Numbers match across notations: "12,5" finds 12.5
    // and "2 500" finds 2500.
    const struct {
        const char *search;
        QStringList kody;
    } cases[] = {
        {"   ", {"a02", "B03", "C01", "D04"}},
        {"abc", {"B03"}},
        {"A0", {"a02"}},
        {"KOŁNIERZ", {"C01"}},
        {"37.18", {"a02"}},
        {"r.c", {"C01"}},
        {"'", {"a02"}},
        {"R'A", {"a02"}},
        {"15", {"B03", "C01"}},
        {"12,5", {"B03"}},
        {"2 500", {"a02"}},
        {"1", {"a02", "B03", "C01"}},
        {"%", {}},
        {"_0", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search);
        // Each search starts from the full loaded set: after "abc" has left only B03, "A0" still
        // finds a02.
        Srodki::Filter(rs, QString::fromUtf8(c.search));
        EXPECT_EQ(codes(rs), c.kody);
    }
}

TEST_F(SrodkiTest, ListsContractItemsOncePerPeriodRow)
{
    db.addContractItem(5, 51, QStringLiteral("K02"), QStringLiteral("Druga"));
    db.addContractItem(5, 52, QStringLiteral("K01"), QStringLiteral("Pierwsza"), QStringLiteral("K"), 2);
    for (int m : {1, 5, 9})
        db.addContractPeriod(52, 5, {QDate(2009, m, 1), QDate(2009, m + 3, 30), QString::number(m), "1", 90, 3, "M", "T"});
    db.addContractItem(6, 61, QStringLiteral("K03"), QStringLiteral("Inna umowa"));

    Recordset rs;
    QString msg;
    ASSERT_TRUE(Srodki::LoadFromUmowa(rs, 5, msg)) << msg.toStdString();
    // K01 appears once per period row, ID 52 each time, sorted before K02, and the item of
    // contract 6 is left out.
    EXPECT_EQ(codes(rs), QStringList({"K01", "K01", "K01", "K02"}));
    EXPECT_EQ(codes(rs, "ID"), QStringList({"52", "52", "52", "51"}));
    rs.moveLast();
    // The last row, K02, has no period row and reads a null LimitCeny.
    EXPECT_TRUE(rs.value(QStringLiteral("LimitCeny")).isNull());
    rs.moveFirst();
    EXPECT_EQ(rs.value(QStringLiteral("flgComiesieczne")).toDisplayString(), "T");
    EXPECT_EQ(rs.value(QStringLiteral("flgWymUmiejscowienie")).toDisplayString(), "T");
    EXPECT_EQ(rs.value(QStringLiteral("kodswiadczenia")).toDisplayString(), "36.18");

    // Filter also works on the contract list and matches its description.
    Srodki::Filter(rs, QStringLiteral("druga"));
    EXPECT_EQ(codes(rs), QStringList({"K02"}));

    // An unknown contract succeeds with an empty list.
    ASSERT_TRUE(Srodki::LoadFromUmowa(rs, 99, msg));
    EXPECT_TRUE(rs.isEmpty());
}

TEST_F(SrodkiTest, DeletesTheWholeCatalogue)
{
    QString msg = QStringLiteral("z wywołania");
    // On success DeleteAll leaves msg untouched, and it succeeds again on an already empty table.
    ASSERT_TRUE(Srodki::DeleteAll(msg));
    EXPECT_EQ(msg, "z wywołania");
    EXPECT_EQ(db.items(), 0);
    EXPECT_TRUE(Srodki::DeleteAll(msg));
}

TEST_F(SrodkiTest, AFailedLoadKeepsTheListAndExplains)
{
    Recordset rs;
    QString msg;
    ASSERT_TRUE(Srodki::Load(rs, msg, -1, false));
    db.conn().exec(QStringLiteral("DROP TABLE T_PRZEDMIOTY"));
    // A failed load keeps the three rows of the previous load and explains the failure with a
    // fixed sentence followed by the reason in brackets.
    EXPECT_FALSE(Srodki::Load(rs, msg, -1, false));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania listy przedmiotów (środków)!\n[")));
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(Srodki::DeleteAll(msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas kasowania przedmiotów (środków)!\n[")));
}
