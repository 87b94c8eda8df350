/*
 * Checks the order-list queries of wnioski, and the remark query of wniosek, against an OrdersDb
 * holding five inserted orders. The fixture inserts the rows in a fixed order and keeps their
 * generated ids in ids. Each case therefore names its expected rows by index and compares them, in
 * list order, with the Id column that idsOf reads off the returned Recordset. Load fills a
 * std::optional<Recordset> and reports failure through msg. Filter then narrows that same
 * recordset in place, which is why the search cases load first and filter after.
 */
#include "orders/tests/modelfixture.h"
#include "orders/wniosek.h"
#include "orders/wnioski.h"
#include <gtest/gtest.h>
#include <map>

using namespace ordersmodeltest;

namespace {

// One order to insert: typ goes to ZlecTyp, rodzaj to ZlecRodzaj, lp to LpWniosku and refundacja
// to RazemRefundacja, while i, o and b fill the columns of the same names.
struct Row {
    const char *pesel;
    const char *nazwisko;
    QDate data;
    const char *typ;  // nullptr: null
    const char *rodzaj;
    const char *aktywny;
    int lp;
    const char *refundacja;
    int i, o, b;
    const char *kodOddzialu;
};

class OrderLists : public ::testing::Test {
protected:
    OrdersDb db;
    std::vector<int> ids;  // by the rows below

    void SetUp() override
    {
        // Row 3 is the only inactive order and row 4 the only one outside March. Rows 2 and 3
        // share a PESEL and have a null and an empty type; row 2 has an empty and row 3 a
        // blanks-only branch code; rows 0 and 3 share the refund 12.50.
        const Row rows[] = {
            {"44051401359", "ŻÓŁKIEWSKA", {2009, 3, 12}, "S", "Z", "1", 2, "12.50", 1, 0, 0, "F1"},
            {"02070803628", "O'BRIEN", {2009, 3, 5}, "N", "Z", "1", 1, "30.00", 0, 1, 0, "F1"},
            {"90010112349", "KOWALSKI%", {2009, 3, 20}, nullptr, "K", "1", 3, "0.00", 0, 0, 1, ""},
            {"90010112349", "KOWALSKA", {2009, 3, 21}, "", "K", "0", 4, "12.50", 1, 0, 1, "  "},
            {"44051401359", "NOWAK", {2009, 4, 1}, "S", "Z", "1", 1, "5.00", 0, 0, 0, "F2"},
        };
        for (const Row &r : rows) {
            // RazemBrutto and RazemDoplata get the same constants in every row, so among the
            // amounts only the refund tells rows apart.
            db.conn().execute(
                QStringLiteral("Insert Into T_WNIOSKI (Pesel, Nazwisko, Imie, Data, ZlecTyp, ZlecRodzaj, ZlecNumer, "
                               "Aktywny, LpWniosku, RazemRefundacja, RazemBrutto, RazemDoplata, I, O, B, KodOddzialu) "
                               "Values (?, ?, 'JAN', ?, ?, ?, 'DOC', ?, ?, ?, 99, 0, ?, ?, ?, ?)"),
                {QString::fromLatin1(r.pesel), QString::fromUtf8(r.nazwisko), r.data,
                 r.typ ? Value(QString::fromLatin1(r.typ)) : Value::null(), QString::fromLatin1(r.rodzaj),
                 QString::fromLatin1(r.aktywny), Decimal(r.lp), money(r.refundacja), r.i, r.o, r.b,
                 QString::fromLatin1(r.kodOddzialu)});
            // lastInsertRowId is read right after each insert, so ids[k] is the id of rows[k].
            ids.push_back(int(db.conn().lastInsertRowId()));
        }
    }
    // Walks the whole recordset from its first row and leaves the cursor at eof; a row whose Id is
    // null counts as 0.
    std::vector<int> idsOf(Recordset &rs)
    {
        std::vector<int> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out.push_back(int(rs.value(QStringLiteral("Id")).toInt64().value_or(0)));
        return out;
    }
    // Maps row indices to their stored ids, keeping the order given.
    std::vector<int> pick(std::initializer_list<int> rows)
    {
        std::vector<int> out;
        for (int r : rows)
            out.push_back(ids[std::size_t(r)]);
        return out;
    }
};

TEST_F(OrderLists, PeriodListFilters)
{
    // The cases expect Load to leave inactive rows out unless usuniete is set, and to order by
    // LpWniosku (row 1 with 1, row 0 with 2, row 2 with 3). The type "NULL" matches both a null
    // and an empty ZlecTyp, row 4 drops out by its April date, and PESEL, type and kind filters
    // must all match together.
    struct Case {
        const char *name;
        const char *typ, *rodzaj, *pesel;
        bool usuniete;
        std::vector<int> rows;  // in list order
    } cases[] = {
        {"whole month, by number", "", "", "", false, {1, 0, 2}},
        {"deleted too", "", "", "", true, {1, 0, 2, 3}},
        {"undetermined type", "NULL", "", "", true, {2, 3}},
        {"supplies", "S", "", "", true, {0}},
        {"kind K", "", "K", "", false, {2}},
        {"PESEL", "", "", "90010112349", true, {2, 3}},
        {"PESEL and type", "N", "", "90010112349", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Recordset> rs;
        QString msg;
        ASSERT_TRUE(wnioski::Load(QDate(2009, 3, 1), QDate(2009, 3, 31), rs, msg, QString::fromLatin1(c.pesel),
                                  c.usuniete, QString::fromLatin1(c.typ), QString::fromLatin1(c.rodzaj)))
            << msg.toStdString();
        std::vector<int> expected;
        for (int r : c.rows)
            expected.push_back(ids[std::size_t(r)]);
        EXPECT_EQ(idsOf(*rs), expected);
    }
    std::optional<Recordset> rs;
    QString msg;
    // Loaded with deleted rows and no filters, the set has 31 columns. Aktywny comes back as "X"
    // for the inactive order and empty for an active one, TypZlecenia spells out the type N, and
    // Refundacja carries RazemRefundacja.
    ASSERT_TRUE(wnioski::Load(QDate(2009, 3, 1), QDate(2009, 3, 31), rs, msg, {}, true));
    ASSERT_EQ(rs->fieldCount(), 31);
    ASSERT_TRUE(rs->find([&](const Recordset::RowView &r) { return r[QStringLiteral("Id")].toInt64() == ids[3]; }));
    EXPECT_EQ(rs->value(QStringLiteral("Aktywny")), Value(QStringLiteral("X")));
    rs->moveFirst();
    ASSERT_TRUE(rs->find([&](const Recordset::RowView &r) { return r[QStringLiteral("Id")].toInt64() == ids[1]; }));
    EXPECT_EQ(rs->value(QStringLiteral("TypZlecenia")), Value(QStringLiteral("Naprawa")));
    EXPECT_EQ(rs->value(QStringLiteral("Aktywny")), Value(QString()));
    EXPECT_EQ(rs->value(QStringLiteral("Data")), Value(QDate(2009, 3, 5)));
    EXPECT_EQ(rs->value(QStringLiteral("Refundacja")).toDecimal(), money("30.00").toDecimal());

    // A period with no orders is not a failure: Load returns true with an empty recordset.
    ASSERT_TRUE(wnioski::Load(QDate(2010, 1, 1), QDate(2010, 1, 31), rs, msg));
    EXPECT_EQ(rs->recordCount(), 0);
}

TEST_F(OrderLists, SearchAndRemarkFlags)
{
    // The cases expect the text to match regardless of letter case inside the name, PESEL, ISO
    // date or refund. A decimal comma stands for the point (12,50 finds both 12.50 rows), and %
    // and _ count as plain characters. Several flags match a row having any of them, and text and
    // flags must both match.
    struct Case {
        const char *name;
        const char *search;
        const char *flags;  // the switched-on toggles among "I", "O", "B"
        std::vector<int> rows;
    } cases[] = {
        {"nothing", "", "", {1, 0, 2, 3}},
        {"Polish letters in either case", "żółk", "", {0}},
        {"part of a PESEL", "0207", "", {1}},
        {"apostrophe", "o'b", "", {1}},
        {"percent sign is a plain character", "i%", "", {2}},
        {"underscore is a plain character", "kowalsk_", "", {}},
        {"kind", "k", "", {0, 2, 3}},
        {"date", "2009-03-05", "", {1}},
        {"amount with a decimal comma", "12,50", "", {0, 3}},
        {"whole amount", "30", "", {1}},
        {"flag I", "", "I", {0, 3}},
        {"flags I and B", "", "IB", {0, 2, 3}},
        {"text and flags", "kowal", "B", {2, 3}},
        {"text and a flag no match has", "żółk", "O", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Recordset> rs;
        QString msg;
        // Each case loads afresh with deleted rows included, because Filter narrows rs in place
        // and a previous case's result must not carry over.
        ASSERT_TRUE(wnioski::Load(QDate(2009, 3, 1), QDate(2009, 3, 31), rs, msg, {}, true));
        // Filter takes one slot per flag I, O and B, holding that letter when the toggle is on and
        // left empty otherwise.
        std::array<QString, 3> wagi;
        const QString flags = QString::fromLatin1(c.flags);
        for (int i = 0; i < 3; ++i) {
            if (flags.contains(QStringLiteral("IOB").at(i)))
                wagi[std::size_t(i)] = QStringLiteral("IOB").at(i);
        }
        wnioski::Filter(rs, QString::fromUtf8(c.search), wagi);
        // Even when nothing matches, Filter leaves an empty recordset rather than resetting the
        // optional.
        ASSERT_TRUE(rs);
        std::vector<int> expected;
        for (int r : c.rows)
            expected.push_back(ids[std::size_t(r)]);
        EXPECT_EQ(idsOf(*rs), expected);
    }
}

TEST_F(OrderLists, IdListsAndBranchFillIn)
{
    std::optional<Recordset> rs;
    QString msg;
    ASSERT_TRUE(wnioski::LoadByPesel(QStringLiteral("90010112349"), rs, msg));
    EXPECT_EQ(idsOf(*rs), pick({2, 3}));  // the deleted one too
    // LoadByKodOddzial matches the branch code regardless of letter case, so f1 finds both F1
    // rows.
    ASSERT_TRUE(wnioski::LoadByKodOddzial(QStringLiteral("f1"), rs, msg));
    EXPECT_EQ(idsOf(*rs), pick({0, 1}));

    ASSERT_TRUE(wnioski::UpdateKodOddzial(QString(), msg));  // nothing to fill in with
    ASSERT_TRUE(wnioski::LoadByKodOddzial(QStringLiteral("F9"), rs, msg));
    EXPECT_EQ(rs->recordCount(), 0);
    // Row 2 starts with an empty string; making it NULL lets the next UpdateKodOddzial show that
    // NULL codes are filled, while rows with a code of their own, F1 and F2, keep it.
    db.conn().execute(QStringLiteral("Update T_WNIOSKI Set KodOddzialu = Null Where Id = ?"), {ids[2]});
    ASSERT_TRUE(wnioski::UpdateKodOddzial(QStringLiteral("F9"), msg)) << msg.toStdString();
    ASSERT_TRUE(wnioski::LoadByKodOddzial(QStringLiteral("F9"), rs, msg));
    EXPECT_EQ(idsOf(*rs), pick({2, 3}));  // null and blanks-only filled
    ASSERT_TRUE(wnioski::LoadByKodOddzial(QStringLiteral("F2"), rs, msg));
    EXPECT_EQ(idsOf(*rs), pick({4}));
}

TEST_F(OrderLists, ReportPreChecksAndExportList)
{
    const QDate od(2009, 3, 1), to(2009, 3, 31);
    // True for March, where rows 2 and 3 have a null and an empty type, and false for April, whose
    // only order has type S.
    EXPECT_TRUE(wnioski::ExistWnioskiWithEmptyTypZlec(od, to));
    EXPECT_FALSE(wnioski::ExistWnioskiWithEmptyTypZlec(QDate(2009, 4, 1), QDate(2009, 4, 30)));

    db.conn().execute(QStringLiteral("Insert Into T_WNIOSEK_POTWIERDZENIE (IdWniosek, IdWniosekPozycja, Waga, Kod, Opis) "
                                     "Values (?, 0, 'I', 'K1', 'uwaga')"),
                      {ids[1]});  // a repair of kind Z
    // The remark sits on row 1, of type N and kind Z. ExistWnioskiWithUwagami finds it when the
    // argument equals either letter and misses for other letters and for NZ, so the argument is
    // compared whole; an empty argument applies no type filter.
    const struct {
        const char *typ;
        bool found;
    } cases[] = {{"N", true}, {"S", false}, {"Z", true}, {"K", false}, {"NZ", false}, {"", true}};
    for (const auto &c : cases)
        EXPECT_EQ(wnioski::ExistWnioskiWithUwagami(od, to, QString::fromLatin1(c.typ)), c.found) << c.typ;

    db.addItem(QStringLiteral("A1"), QStringLiteral("Kula łokciowa"));
    // Each position has quantity 2 and gross 10.00; the lambda takes a row index, not an id.
    auto addPosition = [&](int order, const char *kod) {
        db.conn().execute(QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, Brutto) Values (?, ?, 2, ?)"),
                          {ids[std::size_t(order)], QString::fromLatin1(kod), money("10.00")});
    };
    addPosition(0, "a1");   // the catalogue code in other letters
    addPosition(0, "ZZ");   // not in the catalogue
    addPosition(3, "A1");   // a deleted order
    std::optional<Recordset> rs;
    QString msg;
    // Row 3's position is dropped with its inactive order. The catalogue lookup matches a1 to A1
    // regardless of case, while Kod keeps the spelling stored on the position.
    ASSERT_TRUE(wnioski::Load2Excel(od, to, rs, msg)) << msg.toStdString();
    // Both positions of the active order: the catalogue names one; the other (a contract
    // item, say) comes without a description, for the listing to look up.
    ASSERT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->fieldCount(), 27);
    // Keyed by Kod, so the check does not depend on the export's row order.
    std::map<QString, Value> opisy;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        opisy[rs->value(QStringLiteral("Kod")).text()] = rs->value(QStringLiteral("OPIS"));
        EXPECT_EQ(rs->value(QStringLiteral("Ilosc")).toInt64(), 2);
        EXPECT_EQ(rs->value(QStringLiteral("KodUmowy")),
                  db.conn().scalar(QStringLiteral("Select KodUmowy From T_WNIOSKI Where Id = ?"), {ids[0]}));
    }
    EXPECT_EQ(opisy,
              (std::map<QString, Value>{{QStringLiteral("a1"), Value(QStringLiteral("Kula łokciowa"))},
                                        {QStringLiteral("ZZ"), Value::null()}}));

    // The payer's remarks on the order's positions.
    const int pozycja = int(db.conn().scalar(QStringLiteral("Select Id From T_WNIOSKI_POZYCJE Where Kod = 'a1'"))
                                .toInt64()
                                .value_or(0));
    std::optional<Recordset> remarks;
    // GetWniosekKomunikaty succeeds but leaves the optional empty when the order has no remarks;
    // row 1's earlier remark does not count for row 0.
    ASSERT_TRUE(wniosek::GetWniosekKomunikaty(ids[0], remarks, msg));
    EXPECT_FALSE(remarks);  // none yet: left unset
    // The remark is tied to the a1 position by its id, and the result reports that position's Kod
    // as KodSrodka.
    db.conn().execute(QStringLiteral("Insert Into T_WNIOSEK_POTWIERDZENIE (IdWniosek, IdWniosekPozycja, Waga, Kod, Opis) "
                                     "Values (?, ?, 'B', 'E7', 'Błąd kodu')"),
                      {ids[0], pozycja});
    ASSERT_TRUE(wniosek::GetWniosekKomunikaty(ids[0], remarks, msg));
    ASSERT_TRUE(remarks);
    ASSERT_EQ(remarks->recordCount(), 1);
    EXPECT_EQ(remarks->value(QStringLiteral("KodSrodka")), Value(QStringLiteral("a1")));
    EXPECT_EQ(remarks->value(QStringLiteral("Opis")), Value(QStringLiteral("Błąd kodu")));
}

}  // namespace
