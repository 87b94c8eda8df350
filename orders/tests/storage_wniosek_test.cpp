/*
 * Saves, loads, deletes and restores orders through wniosek and WniosekPersist on an OrdersDb,
 * then checks the T_WNIOSKI and T_WNIOSKI_POZYCJE rows with direct SQL through column() and
 * count(). Orders come from the fixture's order() and pozycja(); most are saved with
 * wniosek::Save, some with WniosekPersist::Insert or Update where a test needs that write alone,
 * and loaded() reads one back by id. failOnItem adds an SQLite trigger that aborts one insert, so
 * tests can see a failing save or delete leave the stored rows as they were. The globals
 * gUIVersion and gDataOdKomunikatQRTEK, set by some tests, steer branch and report handling.
 */
#include "branches/oddzialprops.h"
#include "orders/tests/modelfixture.h"
#include "orders/wniosek.h"
#include "orders/wniosekpersist.h"
#include "shell/global.h"
#include <gtest/gtest.h>

using namespace ordersmodeltest;

namespace {

class OrderStorage : public ::testing::Test {
protected:
    OrdersDb db;

    // Reads one column of one order; the name is pasted into the SQL text, so only the tests' own
    // column names belong here.
    Value column(int id, const char *name)
    {
        return db.conn().scalar(QStringLiteral("Select %1 From T_WNIOSKI Where Id = ?").arg(QLatin1String(name)), {id});
    }
    // A result that is not an integer, such as NULL, gives -1, which no expected count equals.
    int count(const QString &sql, const std::vector<Value> &binds = {})
    {
        return int(db.conn().scalar(sql, binds).toInt64().value_or(-1));
    }
    // A saved order with two positions (one with a supply period, a side and a waiting date).
    std::unique_ptr<wniosekProps> savedOrder(const QDate &data = QDate(2009, 3, 10))
    {
        auto w = order(data);
        // The last two texts come back as the position's Limit and WyliczonaRefundacja; with b2n's
        // 50.50 and 50.50 they make the order's Brutto 150.50, Refundacja 120.50 and Doplata
        // 30.00.
        auto a = pozycja(QStringLiteral("A1"), 2, "100.00", "70.00");
        // Year 2009, month 3 and length 2 are stored as "200903" and 2.
        a->setOkresVivediziradeOdRok(2009);
        a->setOkresVivediziradeOdMiesiac(3);
        a->setOkresVivediziradeDlugosc(2);
        // Stored as "L".
        a->setUmiejscowienie(1);
        auto b = pozycja(QStringLiteral("b2n"), 1, "50.50", "50.50");
        // This code is stored as NULL.
        b->setKodSwiadczenia(QStringLiteral("Empty"));
        b->setIdProdHandl(77);
        EXPECT_TRUE(wniosek::AddPozycja(*w, *a));
        EXPECT_TRUE(wniosek::AddPozycja(*w, *b));
        QString msg;
        // Saving sets the order's id from the new row, which the tests then read through w->id().
        EXPECT_TRUE(wniosek::Save(*w, msg)) << msg.toStdString();
        return w;
    }
    std::unique_ptr<wniosekProps> loaded(int id)
    {
        // Only the id is set, so every other value comes from the database.
        auto w = std::make_unique<wniosekProps>();
        w->setid(id);
        QString msg;
        EXPECT_TRUE(wniosek::Load(*w, msg)) << msg.toStdString();
        return w;
    }
    void failOnItem(const char *table, const char *column, const char *value)
    {
        // Raise(Abort, ...) stops the insert whose column equals value and carries "odmowa zapisu"
        // into the error the tests find in msg; the trigger's name Refuse is fixed, so one call
        // per database.
        db.conn().exec(QStringLiteral("Create Trigger Refuse Before Insert On %1 When New.%2 = '%3' "
                                      "Begin Select Raise(Abort, 'odmowa zapisu'); End")
                           .arg(QLatin1String(table), QLatin1String(column), QLatin1String(value)));
    }
};

// The insert fills the author, IdRaport 0 and Aktywny "1" by itself; the rest of the order and
// both positions must load back unchanged, neither new nor dirty.
TEST_F(OrderStorage, InsertThenLoadGivesTheOrderBack)
{
    auto w = savedOrder();
    ASSERT_GT(w->id(), 0);
    EXPECT_EQ(column(w->id(), "InsUser"), Value(QStringLiteral("operator")));
    EXPECT_EQ(column(w->id(), "IdRaport").toInt64(), 0);
    EXPECT_EQ(column(w->id(), "Aktywny"), Value(QStringLiteral("1")));
    EXPECT_EQ(column(w->id(), "KodUmowy"), Value(QStringLiteral("UM-2009")));

    auto back = loaded(w->id());
    EXPECT_FALSE(back->IsNew());
    EXPECT_FALSE(back->IsDirty());
    EXPECT_EQ(back->Data(), QDate(2009, 3, 10));
    EXPECT_EQ(back->DataOd(), QDate(2009, 3, 10));
    EXPECT_EQ(back->dataZlecenia(), QDate(2009, 3, 7));
    EXPECT_EQ(back->Pesel(), QStringLiteral("44051401359"));
    EXPECT_EQ(back->Nazwisko(), QStringLiteral("ŻÓŁKIEWSKA"));
    EXPECT_EQ(back->Miasto(), QStringLiteral("ŁÓDŹ"));
    EXPECT_EQ(back->Uprawnienie(), QStringLiteral("U"));
    EXPECT_EQ(back->KodSchorzenia(), QStringLiteral("M16"));
    EXPECT_EQ(back->TypZlecenia(), QStringLiteral("S"));
    // Totals are the sums of the positions: 2 + 1 = 3, 100.00 + 50.50 = 150.50, 70.00 + 50.50 =
    // 120.50, and Doplata 150.50 - 120.50 = 30.00.
    EXPECT_EQ(back->Ilosc(), 3);
    EXPECT_EQ(back->Brutto(), money("150.50"));
    EXPECT_EQ(back->Refundacja(), money("120.50"));
    EXPECT_EQ(back->Doplata(), money("30.00"));
    EXPECT_EQ(back->idInstalacji(), QStringLiteral("INST-1"));
    EXPECT_EQ(back->idUmowa(), 0);  // no contract of that code or year

    auto rows = back->Pozycje();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->recordCount(), 2);
    rows->moveFirst();
    EXPECT_GT(rows->value(QStringLiteral("Id")).toInt64().value_or(0), 0);
    EXPECT_EQ(rows->value(QStringLiteral("IdWniosku")).toInt64(), w->id());
    EXPECT_EQ(rows->value(QStringLiteral("KodSrodka")), Value(QStringLiteral("A1")));
    EXPECT_EQ(rows->value(QStringLiteral("Typ")), Value(QStringLiteral("S")));
    // Year and month go in as one six-character text, year first.
    EXPECT_EQ(rows->value(QStringLiteral("OkresVivediziradeOd")), Value(QStringLiteral("200903")));
    EXPECT_EQ(rows->value(QStringLiteral("OkresVivediziradeDlugosc")).toInt64(), 2);
    EXPECT_EQ(rows->value(QStringLiteral("Umiejscowienie")), Value(QStringLiteral("L")));
    EXPECT_EQ(rows->value(QStringLiteral("Limit")).toDecimal(), money("100.00").toDecimal());
    EXPECT_EQ(rows->value(QStringLiteral("WyliczonaRefundacja")).toDecimal(), money("70.00").toDecimal());
    rows->moveNext();
    EXPECT_EQ(rows->value(QStringLiteral("Typ")), Value(QStringLiteral("N")));  // lower-case n in the code
    EXPECT_TRUE(rows->value(QStringLiteral("KodSwiadczenia")).isNull());
    EXPECT_TRUE(rows->value(QStringLiteral("OkresVivediziradeOd")).isNull());
    // b2n never set a placement, yet its column is not NULL.
    EXPECT_TRUE(rows->value(QStringLiteral("Umiejscowienie")).isNull() == false);
    EXPECT_EQ(rows->value(QStringLiteral("IdProdHandl")).toInt64(), 77);
}

TEST_F(OrderStorage, EmptyPartsAreStoredAsEachWriteDefines)
{
    auto w = order(QDate(2009, 3, 10));
    w->setNazwisko(QString());
    w->setKodPocztowy(QString());
    w->setKodSchorzenia(QString());
    w->setKodUmowy(QString());
    w->setTypZlecenia(QStringLiteral("NULL"));
    w->setIdRaport(9);  // a copy of a reported order
    auto p = pozycja(QStringLiteral("A1"), 1, "10.00", "10.00");
    ASSERT_TRUE(wniosek::AddPozycja(*w, *p));
    QString msg;
    ASSERT_TRUE(wniosek::Save(*w, msg)) << msg.toStdString();
    const int id = w->id();
    // On insert an empty surname and postal code become NULL, an empty KodSchorzenia and KodUmowy
    // empty text, the type text "NULL" a NULL, and the IdRaport of 9 a 0.
    EXPECT_TRUE(column(id, "Nazwisko").isNull());
    EXPECT_TRUE(column(id, "AdrKod").isNull());
    EXPECT_EQ(column(id, "KodSchorzenia"), Value(QString()));
    EXPECT_EQ(column(id, "KodUmowy"), Value(QString()));
    EXPECT_TRUE(column(id, "ZlecTyp").isNull());
    EXPECT_EQ(column(id, "IdRaport").toInt64(), 0);

    // The update writes the same empty parts its own way and clears the payer's notes.
    db.conn().execute(QStringLiteral("Update T_WNIOSKI Set Waga = 'B', B = 1 Where Id = ?"), {id});
    db.conn().execute(QStringLiteral("Insert Into T_WNIOSEK_POTWIERDZENIE (IdWniosek, IdWniosekPozycja, Waga, Kod, Opis) "
                                     "Values (?, 1, 'B', 'K1', 'uwaga')"), {id});
    auto edit = loaded(id);
    edit->BeginEdit();
    edit->setMiasto(QString());
    ASSERT_TRUE(wniosek::Save(*edit, msg)) << msg.toStdString();
    // On update the same empties land otherwise: surname as empty text, KodSchorzenia as NULL,
    // KodUmowy as one space; Waga becomes a space, B 0, and the order's confirmation rows are
    // gone.
    EXPECT_EQ(column(id, "Nazwisko"), Value(QString()));
    EXPECT_TRUE(column(id, "AdrMiasto").isNull());
    EXPECT_TRUE(column(id, "KodSchorzenia").isNull());
    EXPECT_EQ(column(id, "KodUmowy"), Value(QStringLiteral(" ")));
    EXPECT_TRUE(column(id, "ZlecTyp").isNull());
    EXPECT_EQ(column(id, "Waga"), Value(QStringLiteral(" ")));
    EXPECT_EQ(column(id, "B").toInt64(), 0);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSEK_POTWIERDZENIE Where IdWniosek = ?"), {id}), 0);

    auto back = loaded(id);
    // Reading back turns the stored spaces into empty text and the NULL type into the text "NULL".
    EXPECT_EQ(back->Waga(), QString());
    EXPECT_EQ(back->TypZlecenia(), QStringLiteral("NULL"));
    EXPECT_EQ(back->KodUmowy(), QString());
}

TEST_F(OrderStorage, UpdateRewritesThePositions)
{
    auto w = savedOrder();
    auto edit = loaded(w->id());
    edit->BeginEdit();
    auto first = edit->Pozycje();
    first->moveFirst();
    // The first position of the loaded order, A1.
    const int removed = int(first->value(QStringLiteral("Id")).toInt64().value_or(0));
    ASSERT_TRUE(wniosek::DeletePozycja(*edit, removed));
    auto c = pozycja(QStringLiteral("C3"), 5, "20.00", "0.00");
    ASSERT_TRUE(wniosek::AddPozycja(*edit, *c));
    QString msg;
    ASSERT_TRUE(wniosek::Save(*edit, msg)) << msg.toStdString();

    auto back = loaded(w->id());
    auto rows = back->Pozycje();
    ASSERT_EQ(rows->recordCount(), 2);
    QStringList kody;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        kody << rows->value(QStringLiteral("KodSrodka")).text();
        // Greater ids on both rows show b2n was written anew too, not kept.
        EXPECT_GT(rows->value(QStringLiteral("Id")).toInt64().value_or(0), removed);  // new ids
    }
    EXPECT_EQ(kody, (QStringList{QStringLiteral("b2n"), QStringLiteral("C3")}));
    // b2n's 1 plus C3's 5 is 6; Doplata is 50.50 - 50.50 = 0.00 plus 20.00 - 0.00 = 20.00.
    EXPECT_EQ(back->Ilosc(), 6);
    EXPECT_EQ(back->Doplata(), money("20.00"));
    // Two rows in the whole table: the old rows were deleted, not left behind.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI_POZYCJE")), 2);
}

TEST_F(OrderStorage, UnchangedOrdersAreNotWritten)
{
    auto w = savedOrder();
    // A date earlier than any save in this test, so any write of the header would replace it.
    db.conn().execute(QStringLiteral("Update T_WNIOSKI Set DataModyfikacji = '2001-01-01 00:00:00'"));
    QString msg;
    auto clean = loaded(w->id());
    // A freshly loaded order is not dirty, so Save succeeds without writing.
    ASSERT_TRUE(wniosek::Save(*clean, msg));  // not dirty
    auto same = loaded(w->id());
    same->BeginEdit();
    same->setKodSchorzenia(same->KodSchorzenia());  // dirty, but nothing changed
    ASSERT_TRUE(same->IsDirty());
    ASSERT_TRUE(wniosek::Save(*same, msg));
    // The marker date survives both saves.
    EXPECT_EQ(column(w->id(), "DataModyfikacji"), Value(QDateTime(QDate(2001, 1, 1), QTime(0, 0))));
}

TEST_F(OrderStorage, StoredTimesOfDayOutliveAnEdit)
{
    auto w = savedOrder();
    const int id = w->id();
    // A new order has nothing stored: its dates are days, without a time.
    EXPECT_EQ(column(id, "Data"), Value(QDateTime(QDate(2009, 3, 10), QTime(0, 0))));
    EXPECT_EQ(column(id, "DataOd"), Value(QDateTime(QDate(2009, 3, 10), QTime(0, 0))));

    // Times of day written straight into the table, together with the marker date.
    const QDateTime data(QDate(2009, 3, 10), QTime(16, 40));
    const QDateTime dataOd(QDate(2009, 3, 9), QTime(8, 15, 30));
    const QDateTime zlecenia(QDate(2009, 3, 7), QTime(23, 59, 59));
    db.conn().execute(QStringLiteral("Update T_WNIOSKI Set Data = ?, DataOd = ?, DataZlecenia = ?, "
                                     "DataModyfikacji = '2001-01-01 00:00:00' Where Id = ?"),
                      {Value(data), Value(dataOd), Value(zlecenia), id});
    auto edit = loaded(id);
    // The loaded order holds the day only.
    EXPECT_EQ(edit->Data(), data.date());
    edit->BeginEdit();
    // A real change, so the save writes the header.
    edit->setDoplata(edit->Doplata() + money("1.00"));
    QString msg;
    ASSERT_TRUE(wniosek::Save(*edit, msg)) << msg.toStdString();
    ASSERT_NE(column(id, "DataModyfikacji"), Value(QDateTime(QDate(2001, 1, 1), QTime(0, 0))));  // written
    // The stored times remain although the order carried only days.
    EXPECT_EQ(column(id, "Data"), Value(data));
    EXPECT_EQ(column(id, "DataOd"), Value(dataOd));
    EXPECT_EQ(column(id, "DataZlecenia"), Value(zlecenia));
}

TEST_F(OrderStorage, FailingPositionWriteRollsTheOrderBack)
{
    // Any position with code BAD aborts its insert.
    failOnItem("T_WNIOSKI_POZYCJE", "Kod", "BAD");
    auto w = order(QDate(2009, 3, 10));
    for (const char *kod : {"A1", "A2", "BAD"}) {
        auto p = pozycja(QString::fromLatin1(kod), 1, "10.00", "7.00");
        ASSERT_TRUE(wniosek::AddPozycja(*w, *p));
    }
    QString msg;
    EXPECT_FALSE(wniosek::Save(*w, msg));
    // A fixed text, a line break, then "[" and the database error, which carries the trigger's
    // text.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas zapisywania wniosku!\n[")));
    EXPECT_TRUE(msg.contains(QStringLiteral("odmowa zapisu")));
    EXPECT_EQ(w->id(), 0);  // the rolled-back id is not kept
    // Neither the header nor A1 and A2 remain.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI")), 0);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI_POZYCJE")), 0);
    // No transaction is left open after the failure.
    EXPECT_EQ(db.conn().transactionDepth(), 0);

    // The same on an update: the stored order keeps its header and positions.
    auto saved = savedOrder();
    auto edit = loaded(saved->id());
    edit->BeginEdit();
    edit->setNazwisko(QStringLiteral("NOWAK"));
    auto bad = pozycja(QStringLiteral("BAD"), 1, "1.00", "1.00");
    ASSERT_TRUE(wniosek::AddPozycja(*edit, *bad));
    EXPECT_FALSE(wniosek::Save(*edit, msg));
    // An update failure has its own message.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas modyfikowania wniosku!\n[")));
    // The header keeps its surname and the order both positions, though a new surname was set.
    EXPECT_EQ(column(saved->id(), "Nazwisko"), Value(QStringLiteral("ŻÓŁKIEWSKA")));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI_POZYCJE Where IdWniosku = ?"), {saved->id()}), 2);
}

TEST_F(OrderStorage, AnOriginalIdSharedWithAnotherOrderNeverRewritesIt)
{
    auto first = order(QDate(2009, 3, 10));
    first->setIdOryg(QStringLiteral("01345"));
    first->setInsUser(QStringLiteral("filia"));  // an imported order keeps its author
    auto a = pozycja(QStringLiteral("A1"), 1, "10.00", "10.00");
    ASSERT_TRUE(wniosek::AddPozycja(*first, *a));
    QString msg;
    ASSERT_TRUE(wniosek::Save(*first, msg)) << msg.toStdString();
    // The given author is stored rather than replaced.
    EXPECT_EQ(column(first->id(), "InsUser"), Value(QStringLiteral("filia")));

    // Another sender's order whose id reads the same ("013" + "45" against "01" + "345").
    auto other = order(QDate(2009, 3, 11));
    other->setIdOryg(QStringLiteral("01345"));
    for (const char *kod : {"B1", "B2"}) {
        auto p = pozycja(QString::fromLatin1(kod), 1, "5.00", "5.00");
        ASSERT_TRUE(wniosek::AddPozycja(*other, *p));
    }
    // WniosekPersist::Insert is called directly, not through wniosek::Save.
    ASSERT_TRUE(WniosekPersist::Insert(*other, msg)) << msg.toStdString();
    // The shared IdOryg gives a second row: the first keeps its date 2009-03-10 and its one
    // position.
    EXPECT_NE(other->id(), first->id());
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI")), 2);
    EXPECT_EQ(column(first->id(), "Data"), Value(QDate(2009, 3, 10)));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI_POZYCJE Where IdWniosku = ?"), {first->id()}), 1);

    // Rewriting the second one touches only its own row.
    other->setNazwisko(QStringLiteral("INNA"));
    // Update finds its row by id, so the first order's surname and position stay.
    ASSERT_TRUE(WniosekPersist::Update(*other, msg)) << msg.toStdString();
    EXPECT_EQ(column(other->id(), "Nazwisko"), Value(QStringLiteral("INNA")));
    EXPECT_NE(column(first->id(), "Nazwisko"), Value(QStringLiteral("INNA")));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI_POZYCJE Where IdWniosku = ?"), {first->id()}), 1);
}

TEST_F(OrderStorage, EveryColumnKeepsItsOwnValueOnInsertUpdateAndLoad)
{
    // Two sets of values, each distinct in every column, so that a column written or read
    // in its neighbour's place shows.
    struct Text {
        const char *column;
        // Setter and getter as member pointers, so one loop writes and checks all thirteen text
        // columns.
        void (wniosekProps::*set)(const QString &);
        QString (wniosekProps::*get)() const;
        const char *first, *second;
    };
    const Text texts[] = {
        {"Pesel", &wniosekProps::setPesel, &wniosekProps::Pesel, "44051401359", "02070803628"},
        {"Nazwisko", &wniosekProps::setNazwisko, &wniosekProps::Nazwisko, "NAZWISKO-A", "NAZWISKO-B"},
        {"Imie", &wniosekProps::setImie, &wniosekProps::Imie, "IMIE-A", "IMIE-B"},
        {"Uprawnienie", &wniosekProps::setUprawnienie, &wniosekProps::Uprawnienie, "IB", "IW"},
        {"AdrKod", &wniosekProps::setKodPocztowy, &wniosekProps::KodPocztowy, "11-111", "22-222"},
        {"AdrUlica", &wniosekProps::setUlica, &wniosekProps::Ulica, "ULICA-A 1", "ULICA-B 2"},
        {"AdrMiasto", &wniosekProps::setMiasto, &wniosekProps::Miasto, "MIASTO-A", "MIASTO-B"},
        {"ZlecRodzaj", &wniosekProps::setRodzaj, &wniosekProps::Rodzaj, "K", "Z"},
        {"ZlecNumer", &wniosekProps::setNrDokumentu, &wniosekProps::NrDokumentu, "NR-A", "NR-B"},
        {"KodOddzialu", &wniosekProps::setKodOddzialu, &wniosekProps::KodOddzialu, "ODDZ-A", "ODDZ-B"},
        {"ZlecTyp", &wniosekProps::setTypZlecenia, &wniosekProps::TypZlecenia, "N", "S"},
        {"KodSchorzenia", &wniosekProps::setKodSchorzenia, &wniosekProps::KodSchorzenia, "K07", "M16"},
        {"IdInstalacji", &wniosekProps::setidInstalacji, &wniosekProps::idInstalacji, "INST-A", "INST-B"},
    };
    struct Number {
        const char *column;
        const char *first, *second;
    };
    // Used below by index: 0 the count, 1 to 3 the amounts, 4 the order number.
    const Number numbers[] = {{"RazemIlosc", "7", "8"},
                              {"RazemBrutto", "301.11", "401.41"},
                              {"RazemRefundacja", "202.22", "302.32"},
                              {"RazemDoplata", "98.89", "99.09"},
                              {"LpWniosku", "42", "43"}};
    struct Day {
        const char *column;
        QDate first, second;
    };
    const Day days[] = {{"DataOd", QDate(2009, 3, 9), QDate(2009, 3, 11)},
                        {"Data", QDate(2009, 3, 10), QDate(2009, 3, 12)},
                        {"DataZlecenia", QDate(2009, 3, 7), QDate(2009, 3, 8)}};

    // Sets every value of one set on the order; second picks each table's second value.
    const auto fill = [&](wniosekProps &w, bool second) {
        for (const Text &t : texts)
            (w.*t.set)(QString::fromLatin1(second ? t.second : t.first));
        const auto number = [&](int i) {
            return *Decimal::parse(QLatin1String(second ? numbers[i].second : numbers[i].first));
        };
        const auto amount = [&](int i) {
            return *Currency::parse(QLatin1String(second ? numbers[i].second : numbers[i].first));
        };
        // RazemIlosc is parsed as a decimal and set as an int, 7 or 8.
        w.setIlosc(int(number(0).toInt64().value_or(0)));
        w.setBrutto(amount(1));
        w.setRefundacja(amount(2));
        w.setDoplata(amount(3));
        w.setDataOd(second ? days[0].second : days[0].first);
        w.setData(second ? days[1].second : days[1].first);
        w.setdataZlecenia(second ? days[2].second : days[2].first);
        w.setlpWniosku(number(4));
        // KodUmowy is handled apart from the texts table, with its own checks in stored and
        // readBack.
        w.setKodUmowy(second ? QStringLiteral("UM-B") : QStringLiteral("UM-A"));
    };
    // Compares each stored column with its set; numbers are compared as decimals, not as stored
    // values.
    const auto stored = [&](int id, bool second) {
        SCOPED_TRACE(second ? "second set" : "first set");
        for (const Text &t : texts)
            EXPECT_EQ(column(id, t.column), Value(QString::fromLatin1(second ? t.second : t.first))) << t.column;
        for (const Number &n : numbers)
            EXPECT_EQ(column(id, n.column).toDecimal(), Decimal::parse(QLatin1String(second ? n.second : n.first)))
                << n.column;
        for (const Day &d : days)
            EXPECT_EQ(column(id, d.column), Value(second ? d.second : d.first)) << d.column;
        EXPECT_EQ(column(id, "KodUmowy"), Value(second ? QStringLiteral("UM-B") : QStringLiteral("UM-A")));
    };
    // Loads the order anew and checks every value through the getters.
    const auto readBack = [&](int id, bool second) {
        SCOPED_TRACE(second ? "second set read back" : "first set read back");
        auto back = loaded(id);
        for (const Text &t : texts)
            EXPECT_EQ(((*back).*t.get)(), QString::fromLatin1(second ? t.second : t.first)) << t.column;
        const auto number = [&](int i) {
            return *Decimal::parse(QLatin1String(second ? numbers[i].second : numbers[i].first));
        };
        EXPECT_EQ(Decimal(back->Ilosc()), number(0));
        EXPECT_EQ(back->Brutto().toDecimal(), number(1));
        EXPECT_EQ(back->Refundacja().toDecimal(), number(2));
        EXPECT_EQ(back->Doplata().toDecimal(), number(3));
        EXPECT_EQ(back->lpWniosku(), number(4));
        EXPECT_EQ(back->DataOd(), second ? days[0].second : days[0].first);
        EXPECT_EQ(back->Data(), second ? days[1].second : days[1].first);
        EXPECT_EQ(back->dataZlecenia(), second ? days[2].second : days[2].first);
        EXPECT_EQ(back->KodUmowy(), second ? QStringLiteral("UM-B") : QStringLiteral("UM-A"));
    };

    wniosekProps w;
    fill(w, false);
    // Values only the insert writes; the update below must leave IdOryg as it is.
    w.setIdOryg(QStringLiteral("ORYG-A"));
    w.setInsUser(QStringLiteral("AUTOR-A"));
    w.setInsData(QDateTime(QDate(2009, 3, 1), QTime(7, 6, 5)));
    auto p = pozycja(QStringLiteral("A1"), 1, "10.00", "10.00");
    ASSERT_TRUE(wniosek::AddPozycja(w, *p));
    fill(w, false);  // the totals the position changed
    QString msg;
    ASSERT_TRUE(WniosekPersist::Insert(w, msg)) << msg.toStdString();
    stored(w.id(), false);
    EXPECT_EQ(column(w.id(), "IdOryg"), Value(QStringLiteral("ORYG-A")));
    EXPECT_EQ(column(w.id(), "InsUser"), Value(QStringLiteral("AUTOR-A")));
    EXPECT_EQ(column(w.id(), "InsData"), Value(QDateTime(QDate(2009, 3, 1), QTime(7, 6, 5))));
    readBack(w.id(), false);

    // The same object, filled with the second set, is written by Update.
    fill(w, true);
    ASSERT_TRUE(WniosekPersist::Update(w, msg)) << msg.toStdString();
    stored(w.id(), true);
    EXPECT_EQ(column(w.id(), "IdOryg"), Value(QStringLiteral("ORYG-A")));  // not rewritten
    readBack(w.id(), true);
}

TEST_F(OrderStorage, InsertUnderAStoredIdReplacesTheOrderAndAllItsPositions)
{
    auto earlier = savedOrder();  // positions A1 and b2n
    const int id = earlier->id();
    auto again = order(QDate(2009, 3, 12));
    again->setNazwisko(QStringLiteral("NOWAK"));
    auto c = pozycja(QStringLiteral("C3"), 4, "40.00", "30.00");
    ASSERT_TRUE(wniosek::AddPozycja(*again, *c));
    // The new order takes the saved one's id before Insert.
    again->setid(id);
    QString msg;
    ASSERT_TRUE(WniosekPersist::Insert(*again, msg)) << msg.toStdString();
    // The id is kept and the table still holds one order, now with the new surname and date.
    EXPECT_EQ(again->id(), id);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI")), 1);
    EXPECT_EQ(column(id, "Nazwisko"), Value(QStringLiteral("NOWAK")));
    EXPECT_EQ(column(id, "Data"), Value(QDate(2009, 3, 12)));
    const Recordset kody =
        db.conn().query(QStringLiteral("Select Kod, Ilosc From T_WNIOSKI_POZYCJE Where IdWniosku = ? Order By Id"),
                        {id});
    ASSERT_EQ(kody.recordCount(), 1);
    EXPECT_EQ(kody.valueAt(0, 0), Value(QStringLiteral("C3")));
    EXPECT_EQ(kody.valueAt(0, 1).toInt64(), 4);
    // A1 and b2n are gone from the whole table, not only from this order.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI_POZYCJE")), 1);
}

TEST_F(OrderStorage, LoadOfAMissingOrder)
{
    const struct {
        int id;
        bool isNew;
    } cases[] = {{0, true}, {4711, false}};
    // id 0 stays new while 4711, with no row, is no longer new; Load succeeds either way, keeps
    // the surname X and gives no positions.
    for (const auto &c : cases) {
        wniosekProps w;
        w.setid(c.id);
        w.setNazwisko(QStringLiteral("X"));
        QString msg;
        EXPECT_TRUE(WniosekPersist::Load(w, msg));
        EXPECT_EQ(w.IsNew(), c.isNew);
        EXPECT_EQ(w.Nazwisko(), QStringLiteral("X"));
        EXPECT_FALSE(w.HasPozycje());
    }
}

TEST_F(OrderStorage, NewOrderTakesTheBranchOfTheSettings)
{
    Global::gUIVersion = 0;
    // F9 here, so the branch can only come from the settings.
    db.setSettings(QStringLiteral("F9"));
    wniosekProps w;
    QString msg;
    // Without an id Load makes a new order with the settings' branch, still new and not dirty, and
    // without branch properties in this mode.
    ASSERT_TRUE(wniosek::Load(w, msg)) << msg.toStdString();
    EXPECT_EQ(w.KodOddzialu(), QStringLiteral("F9"));
    EXPECT_TRUE(w.IsNew());
    EXPECT_FALSE(w.IsDirty());
    EXPECT_FALSE(w.oddzialProps());
}

TEST_F(OrderStorage, ContractModeTakesTheContractAndItsDefaultBranch)
{
    Global::gUIVersion = 1;
    // Contract 5 of 2009 lists C1 and C2; contract 6 of 2009, added after it, lists none.
    db.addUmowa(5, QStringLiteral("UM-2009"), 2009, {{"C1", 0, 0}, {"C2", 0, 0}});
    db.addUmowa(6, QStringLiteral("UM-2009-B"), 2009, {});

    wniosekProps fresh;
    fresh.setidUmowa(5);
    QString msg;
    ASSERT_TRUE(wniosek::Load(fresh, msg)) << msg.toStdString();
    // The contract's default branch C1 fills the order, and filling it leaves the order clean.
    EXPECT_EQ(fresh.KodOddzialu(), QStringLiteral("C1"));
    ASSERT_TRUE(fresh.oddzialProps());
    EXPECT_EQ(fresh.oddzialProps()->Kod(), QStringLiteral("C1"));
    EXPECT_FALSE(fresh.IsDirty());

    wniosekProps none;
    none.setidUmowa(6);  // a contract without a default branch
    ASSERT_TRUE(wniosek::Load(none, msg));
    EXPECT_EQ(none.KodOddzialu(), QString());
    // Branch properties exist even without a default branch, with an empty code.
    ASSERT_TRUE(none.oddzialProps());
    EXPECT_EQ(none.oddzialProps()->Kod(), QString());

    // A stored order finds its contract by code, else the newest of its year.
    const struct {
        const char *kodUmowy;
        int idUmowa;
    } cases[] = {{"um-2009", 5}, {"NIEZNANA", 6}, {"", 6}};
    for (const auto &c : cases) {
        auto w = order(QDate(2009, 3, 10));
        // "um-2009" finds UM-2009 although the case differs; NIEZNANA and the empty code fall to
        // contract 6.
        w->setKodUmowy(QString::fromLatin1(c.kodUmowy));
        w->setKodOddzialu(QStringLiteral("C2"));
        auto p = pozycja(QStringLiteral("A1"), 1, "10.00", "10.00");
        ASSERT_TRUE(wniosek::AddPozycja(*w, *p));
        ASSERT_TRUE(wniosek::Save(*w, msg)) << msg.toStdString();
        auto back = loaded(w->id());
        EXPECT_EQ(back->idUmowa(), c.idUmowa) << c.kodUmowy;
        ASSERT_TRUE(back->oddzialProps());
        // Only contract 5 lists C2, so under contract 6 the branch properties carry an empty code.
        EXPECT_EQ(back->oddzialProps()->Kod(), c.idUmowa == 5 ? QStringLiteral("C2") : QString()) << c.kodUmowy;
    }
}

TEST_F(OrderStorage, DeleteAndRestoreRegisterAReportedOrder)
{
    // qrtek is the date set as gDataOdKomunikatQRTEK, registered the number of rows Delete must
    // add to T_RAPORT_POZYCJA_MODYFIKACJA, idRaportCleared whether IdRaport goes to 0.
    struct Case {
        const char *name;
        QDate data;
        QDate qrtek;
        bool reportExists;
        int registered;
        bool idRaportCleared;
    } cases[] = {
        {"2009 order", {2009, 3, 10}, {}, true, 2, true},
        {"2007 order before the newer format", {2007, 11, 5}, {2007, 12, 1}, true, 0, false},
        {"2007 order under the newer format", {2007, 12, 5}, {2007, 12, 1}, true, 2, true},
        {"report that does not exist", {2009, 3, 10}, {}, false, 0, false},
    };
    // An order of 2007-11-05 falls before the 2007-12-01 date, so nothing is registered and
    // IdRaport stays; one of 2007-12-05, or a 2009 order with no such date, registers its two
    // positions and clears IdRaport; a missing report registers none and keeps 999.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Global::gDataOdKomunikatQRTEK = c.qrtek;
        // Cleared per case, so the table-wide count after UnDelete holds this case's rows only.
        db.conn().execute(QStringLiteral("Delete From T_RAPORT_POZYCJA_MODYFIKACJA"));
        auto w = savedOrder(c.data);
        // 999 names no report row, so its positions point at nothing.
        const int raport = c.reportExists ? db.addRaport(QStringLiteral("2009"), QStringLiteral("03"),
                                                         QStringLiteral("S"))
                                          : 999;
        const int p1 = db.addRaportPozycja(raport, w->id());
        db.addRaportPozycja(raport, w->id());
        db.addRaportPozycja(raport, w->id(), p1);  // a correction: not registered
        // Marks the order as reported, which Delete then acts on.
        db.conn().execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = ? Where Id = ?"), {raport, w->id()});

        auto held = loaded(w->id());
        ASSERT_EQ(held->IdRaport(), raport);
        QString msg;
        ASSERT_TRUE(wniosek::Delete(*held, msg)) << msg.toStdString();
        EXPECT_EQ(column(w->id(), "Aktywny"), Value(QStringLiteral("0")));
        EXPECT_EQ(held->DeletePoz().size(), 2u);  // every position leaves the report
        // Registered rows carry the period "03" and type "S" given to addRaport.
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_RAPORT_POZYCJA_MODYFIKACJA Where IdRaport = ? "
                                       "And IdWniosek = ? And RozliczTyp = 'S' And OkresNumer = '03'"),
                        {raport, w->id()}),
                  c.registered);
        EXPECT_EQ(column(w->id(), "IdRaport").toInt64(), c.idRaportCleared ? 0 : raport);

        auto again = loaded(w->id());
        // Restoring sets Aktywny back to "1" and adds or removes no register rows.
        ASSERT_TRUE(wniosek::UnDelete(*again, msg)) << msg.toStdString();
        EXPECT_EQ(column(w->id(), "Aktywny"), Value(QStringLiteral("1")));
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_RAPORT_POZYCJA_MODYFIKACJA")), c.registered);
    }
}

TEST_F(OrderStorage, FailingRegisterLeavesTheOrderUnchanged)
{
    auto w = savedOrder();
    const int raport = db.addRaport(QStringLiteral("2009"), QStringLiteral("03"), QStringLiteral("S"));
    db.addRaportPozycja(raport, w->id());
    db.conn().execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = ? Where Id = ?"), {raport, w->id()});
    // The trigger comes after the report rows exist, so only the register write fails.
    failOnItem("T_RAPORT_POZYCJA_MODYFIKACJA", "RozliczTyp", "S");
    auto held = loaded(w->id());
    QString msg;
    EXPECT_FALSE(wniosek::Delete(*held, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas usówania wniosku!\n[")));
    // Aktywny and IdRaport as before: the failed delete is undone as a whole.
    EXPECT_EQ(column(w->id(), "Aktywny"), Value(QStringLiteral("1")));
    EXPECT_EQ(column(w->id(), "IdRaport").toInt64(), raport);

    held->BeginEdit();
    held->setPesel(QStringLiteral("90010112349"));
    // After the failed delete an edit of the same held order also fails to save; Pesel and both
    // positions stay as stored.
    EXPECT_FALSE(wniosek::Save(*held, msg));
    EXPECT_EQ(column(w->id(), "Pesel"), Value(QStringLiteral("44051401359")));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From T_WNIOSKI_POZYCJE Where IdWniosku = ?"), {w->id()}), 2);
}

}  // namespace
