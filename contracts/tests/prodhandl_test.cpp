/*
 * Tests prodHandl's product load, its name lookup, the contract and plan lists and the in-memory
 * Filter. The fixture has two contracts that reuse the same item codes, product ids and package id
 * with different bases and prices. SetUp writes every row with plain SQL, so each assertion shows
 * whether a query stays inside contract 1. ids() reduces a list to its sorted IdProdHandl values,
 * so the expectations do not depend on row order.
 */
#include "contracts/prodhandl.h"
#include "contracts/tests/contractsdb.h"
#include <gtest/gtest.h>

using contractstest::ContractsDb;

namespace {

// Contract 1 (2024) and contract 2 (2023) share the payer's item codes, product and
// package ids, with another basis and another price in 2023.
class ProdHandlTest : public ::testing::Test {
protected:
    // A member built before SetUp, so each test gets a freshly reset database that is reset again
    // on teardown.
    ContractsDb db;

    void SetUp() override
    {
        db.addUmowa(1, 2024);
        db.addUmowa(2, 2023);
        // In contract 1, item P.01 has basis K and kind S; the same code in contract 2 has basis
        // W. A join not held to the contract would mix the two.
        item(1, 1, "P.01", "K", "S");
        item(2, 1, "P.02", "W", "N");
        item(3, 2, "P.01", "W", "S");
        // Product 101 exists in both contracts. Product 103 shares item P.01 but has no package
        // row, so no plan can price it.
        product(1, 1, 101, "P.01", "Kula łokciowa", "Vitea", "K-1");
        product(2, 1, 102, "P.02", "Naprawa protezy", "Ortopedia", "N-2");
        product(3, 1, 103, "P.01", "Kula pachowa", "Vitea", "K-103");
        product(4, 2, 101, "P.01", "Kula łokciowa", "Vitea", "K-1");
        package(9, 1, 101, 1205000);
        package(9, 1, 102, 800000);
        package(9, 2, 101, 9990000);
        // Both plans name package 9 for cell K1 in month 3. Package 9 prices 101 at raw 1205000 in
        // contract 1 but at 9990000 in contract 2, so a wrong join shows up in the price.
        plan(1, 1, 3, 9, "K1");
        plan(2, 2, 3, 9, "K1");
    }

    void item(int id, int umowa, const char *kod, const char *podstawa, const char *rodzaj)
    {
        db.conn().execute(QStringLiteral("INSERT INTO T_UMOWA_SRODEK (IDSrodek, IDUmowy, KodSrodka, PodstawaRealizacji, "
                                         "RodzajVivedizirade) VALUES (?, ?, ?, ?, ?)"),
                          {id, umowa, kod, podstawa, rodzaj});
    }
    void product(int id, int umowa, int idProdHandl, const char *kodSrodka, const char *nazwa, const char *producent,
                 const char *model)
    {
        db.conn().execute(QStringLiteral("INSERT INTO T_UMOWA_PRODUKT (IDProdukt, IDUmowy, IdProdHandl, KodProdHandl, "
                                         "KodSrodka, Nazwa, Producent, Model, ZamowienieInd) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
                          {id, umowa, idProdHandl, QStringLiteral("PH-%1").arg(idProdHandl), kodSrodka, nazwa, producent,
                           model});
    }
    void package(int id, int umowa, int idProdHandl, qint64 cenaRaw)
    {
        // The price is stored from a raw Currency value, and the tests compare raw numbers.
        db.conn().execute(QStringLiteral("INSERT INTO T_UMOWA_PAKIET (IDPakiet, IDUmowy, KodProduktu, Nazwa, IdProdHandl, "
                                         "Cena) VALUES (?, ?, 'KP', 'Pakiet', ?, ?)"),
                          {id, umowa, idProdHandl, Value(Currency::fromRaw(cenaRaw))});
    }
    void plan(int id, int umowa, int miesiac, int pakiet, const char *komorka)
    {
        db.conn().execute(QStringLiteral("INSERT INTO T_UMOWA_PLAN (IDPlanPozycja, IDUmowy, Miesiac, IDPakiet, KodKomorki) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {id, umowa, miesiac, pakiet, komorka});
    }
    static QStringList ids(const Recordset &rs)
    {
        QStringList out;
        // Looks the column up by name, so its position does not matter. toDisplayString turns the
        // ids into text for a QStringList comparison.
        const int c = rs.fieldIndex(QStringLiteral("IdProdHandl"));
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, c).toDisplayString();
        out.sort();
        return out;
    }
};

}  // namespace

TEST_F(ProdHandlTest, LoadTellsFoundMissingAndMismatchedProducts)
{
    // The inputs of each request come first, then the expected outcome id, name and raw price.
    // Outcome -1 leaves the name empty and the price at 77. Outcome 0 can still fill the name: 103
    // is in the contract but not in package 9, so it gets its name but no price. An unknown 555
    // gets neither.
    const struct {
        int id;
        const char *podstawa;
        const char *rodzaj;
        const char *komorka;
        int miesiac;
        int outcome;
        const char *nazwa;  // "" = not filled
        qint64 cena;        // 77 = left as it was
    } cases[] = {
        {101, "", "", "", 0, 101, "Kula łokciowa", 77},
        {101, "K", "S", "K1", 3, 101, "Kula łokciowa", 1205000},
        {101, "", "", "k1", 3, 101, "Kula łokciowa", 1205000},
        {101, "W", "", "K1", 3, -1, "", 77},
        {101, "k", "", "", 0, -1, "", 77},
        {101, "K", "N", "", 0, -1, "", 77},
        {102, " W ", "N", "K1", 3, 102, "Naprawa protezy", 800000},
        {103, "", "", "K1", 3, 0, "Kula pachowa", 77},
        {101, "", "", "K2", 3, 0, "Kula łokciowa", 77},
        {101, "", "", "K1", 4, 0, "Kula łokciowa", 77},
        {555, "", "", "K1", 3, 0, "", 77},
    };
    // The cell code matches in any letter case ("k1" finds K1). The basis must match in case ("k"
    // against K gives -1) but is trimmed (" W " matches W).
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.podstawa << "/" << c.rodzaj << " " << c.komorka << "/"
                                        << c.miesiac);
        auto p = std::make_shared<prodHandlProps>();
        p->setIDUmowy(1);
        p->setIdProdHandl(c.id);
        p->PodstawaRealizacji = QString::fromUtf8(c.podstawa);
        p->RodzajVivedizirade = QString::fromUtf8(c.rodzaj);
        p->KodKomorki = QString::fromUtf8(c.komorka);
        p->Miesiac = std::uint8_t(c.miesiac);
        // The price 77 and the dirty flag are markers. The price changes only when the plan priced
        // the product, and IsDirty is cleared only for a positive outcome.
        p->setCena(Currency::fromRaw(77));
        p->setIsDirty(true);
        // msg starts out non-empty to show that a successful load clears it.
        QString msg = QStringLiteral("stale");
        ASSERT_TRUE(prodHandl::Load(p, msg));
        EXPECT_TRUE(msg.isEmpty());
        EXPECT_EQ(p->IdProdHandl(), c.outcome);
        EXPECT_EQ(p->Nazwa(), QString::fromUtf8(c.nazwa));
        EXPECT_EQ(p->Cena().raw(), c.cena);
        EXPECT_EQ(p->IsDirty(), c.outcome <= 0);
        // The producer is filled exactly when the name is, so a mismatch or a missing product
        // leaves the other texts empty too.
        EXPECT_EQ(p->Producent().isEmpty(), !*c.nazwa);
    }

    // A null pointer gets a new record, whose id reads 0.
    std::shared_ptr<prodHandlProps> none;
    QString msg;
    ASSERT_TRUE(prodHandl::Load(none, msg));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->IdProdHandl(), 0);

    EXPECT_EQ(prodHandl::GetNazwaProduktuById(102), "Naprawa protezy");
    // An id that no contract holds gives the empty name rather than an error.
    EXPECT_EQ(prodHandl::GetNazwaProduktuById(555), "");
}

TEST_F(ProdHandlTest, ListsOfAContractAndOfAMonthsPlan)
{
    Recordset rs;
    QString msg;
    // The contract list has 101, 102 and 103 once each; contract 2's copy of 101 stays out.
    // ZamowienieInd is the ninth and last column.
    ASSERT_TRUE(prodHandl::GetProdHandlListByIdUmowa(rs, 1, msg));
    EXPECT_EQ(ids(rs), QStringList({"101", "102", "103"}));
    ASSERT_EQ(rs.fieldCount(), 9);
    EXPECT_EQ(rs.fields()[8].name, "ZamowienieInd");

    umowaPlanProps key;
    key.IDUmowy = 1;
    key.Miesiac = 3;
    key.KodKomorki = QStringLiteral("K1");
    // Only 101 and 102 appear, because 103 has no row in package 9. Cena, PodstawaRealizacji and
    // RodzajVivedizirade follow the nine contract columns.
    ASSERT_TRUE(prodHandl::GetProdHandlListByPlan(rs, key, msg));
    ASSERT_EQ(ids(rs), QStringList({"101", "102"}));
    ASSERT_EQ(rs.fieldCount(), 12);
    rs.moveFirst();
    // 101's price and basis come from contract 1 (raw 1205000, basis K), not from contract 2.
    ASSERT_TRUE(rs.find([](const Recordset::RowView &r) { return r[QStringLiteral("IdProdHandl")] == Value(101); }));
    EXPECT_EQ(rs.value(QStringLiteral("Cena")), Value(Currency::fromRaw(1205000)));
    EXPECT_EQ(rs.value(QStringLiteral("PodstawaRealizacji")), Value("K"));

    // Nothing planned: an empty list with the same columns, never the previous rows.
    key.KodKomorki.clear();
    ASSERT_TRUE(prodHandl::GetProdHandlListByPlan(rs, key, msg));
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.fieldCount(), 12);
}

TEST_F(ProdHandlTest, TheWordSearchNarrowsInMemory)
{
    Recordset byContract;
    Recordset byPlan;
    QString msg;
    // Both lists are read once, and each case filters its own copy, so one case cannot narrow the
    // rows of the next.
    ASSERT_TRUE(prodHandl::GetProdHandlListByIdUmowa(byContract, 1, msg));
    umowaPlanProps key;
    key.IDUmowy = 1;
    key.Miesiac = 3;
    key.KodKomorki = QStringLiteral("K1");
    ASSERT_TRUE(prodHandl::GetProdHandlListByPlan(byPlan, key, msg));

    // Every word must appear as a substring, in any letter case, in some column of the row. So
    // "k-1" also keeps 103, whose model K-103 contains it, and "kula 102" keeps nothing because no
    // row holds both words. Basis and kind narrow only a list that has those columns, so on the
    // contract list they change nothing.
    const struct {
        const char *what;
        bool plan;
        const char *search;
        const char *podstawa;
        const char *rodzaj;
        QStringList found;
    } cases[] = {
        {"a word anywhere, any letter case", false, "ŁOKCIOWA", "", "", {"101"}},
        {"words combine", false, "vitea k-1", "", "", {"101", "103"}},
        {"a number matches the id", false, "P.01 103", "", "", {"103"}},
        {"a number in a text column", false, "PH-102", "", "", {"102"}},
        {"nothing matches", false, "kula 102", "", "", {}},
        {"blanks only", false, "   ", "", "", {"101", "102", "103"}},
        {"empty everything", false, "", "", "", {"101", "102", "103"}},
        {"basis on a contract list narrows nothing", false, "", "K", "S", {"101", "102", "103"}},
        {"basis on a plan list", true, "", "W", "", {"102"}},
        {"kind on a plan list", true, "", "", "S", {"101"}},
        {"words and basis", true, "ortopedia", "K", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // copy() gives the case its own rows and filter.
        Recordset rs = (c.plan ? byPlan : byContract).copy();
        prodHandl::Filter(rs, QString::fromUtf8(c.search), QString::fromUtf8(c.podstawa), QString::fromUtf8(c.rodzaj));
        EXPECT_EQ(ids(rs), c.found);
    }

    // A filtered list gets its filter cleared before the search.
    Recordset rs = byContract.copy();
    // This filter rejects every row, so all three rows come back only if Filter replaces it.
    rs.setFilter([](const Recordset::RowView &) { return false; });
    prodHandl::Filter(rs, QString(), QString(), QString());
    EXPECT_EQ(rs.recordCount(), 3);
    Recordset nothing;
    // A recordset without columns is left as it is and no error is raised.
    prodHandl::Filter(nothing, QStringLiteral("x"), QString(), QString());
    EXPECT_EQ(nothing.fieldCount(), 0);
}
