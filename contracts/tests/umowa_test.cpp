/*
 * Tests the contract facades umowaCtr, umowaPersist and UmowyCtr: loading, lookups, saving and
 * deleting in the ContractsDb fixture. The save calls leave commit and rollback to their caller,
 * so the tests open a db::Transaction of their own around them. DeleteUmowa undoes its own
 * statements when one fails. Rows written with plain SQL let each test check what the facades read
 * and what they leave untouched.
 */
#include "contracts/tests/contractsdb.h"
#include "contracts/umowactr.h"
#include "contracts/umowyctr.h"
#include "shell/global.h"
#include <gtest/gtest.h>

using contractstest::ContractsDb;

namespace {

// Midnight of the given day, the form in which the date columns are compared.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

class UmowaTest : public ::testing::Test {
protected:
    ContractsDb db;

    // A header saved through the facade in a transaction of the test's own.
    bool save(umowaProps &p, QString &msg)
    {
        // A transaction that is not committed rolls back when it goes out of scope, so a failed
        // save leaves nothing stored.
        db::Transaction t(db.conn());
        if (!umowaCtr::Save(p, msg))
            return false;
        t.commit();
        return true;
    }
    static umowaProps header(int rok)
    {
        umowaProps p;
        p.setKodUmowy(QStringLiteral("07-08-00123-12"));
        // A single blank, which reads back empty and is stored as an empty string.
        p.setKodAneksu(QStringLiteral(" "));
        p.setRodzajUmowy(QStringLiteral("U"));
        p.setRok(std::int16_t(rok));
        p.setOWJUV(QStringLiteral("7"));
        p.setRodzajSwiadcz(QStringLiteral("12"));
        p.setDataPodpisania(day(rok - 1, 12, 20));
        p.setDataOd(day(rok, 1, 1));
        p.setDataDo(day(rok, 12, 31));
        p.setNrGen(4);
        p.setKodSwiadczeniodawcy(QStringLiteral("SWD-77"));
        return p;
    }
};

}  // namespace

TEST(UmowaRecords, NewRecordsAndTheirReadBackRules)
{
    umowaProps p;
    EXPECT_EQ(p.IDUmowy(), 0);
    EXPECT_EQ(p.Rok(), 0);
    EXPECT_EQ(p.KodUmowy(), "");
    // A new record's dates hold the zero date, not a null.
    EXPECT_EQ(p.DataOd(), day(1899, 12, 30));
    EXPECT_EQ(p.DataPodpisania(), day(1899, 12, 30));
    p.setKodAneksu(QStringLiteral(" "));
    EXPECT_EQ(p.KodAneksu(), "");
    // The blanks around the text are trimmed and the NUL inside becomes a blank.
    p.setKodUmowy(QStringLiteral("  AB") + QChar(0) + QStringLiteral("C  "));
    EXPECT_EQ(p.KodUmowy(), "AB C");

    // TypSrodka stores one of four two-letter groups and reads back its position digit. Any text
    // other than an exact upper-case group without blanks reads back empty.
    const struct {
        const char *stored;
        const char *read;
    } groups[] = {{"PO", "0"}, {"SP", "1"}, {"SO", "2"}, {"AS", "3"}, {"po", ""}, {" PO", ""},
                  {"PO ", ""}, {"XY", ""}, {"", ""}};
    for (const auto &g : groups) {
        umowaSrodekProps s;
        s.setTypSrodka(QString::fromLatin1(g.stored));
        EXPECT_EQ(s.TypSrodka(), QString::fromLatin1(g.read)) << g.stored;
    }
    // An unset period date stays unset, unlike the header's zero date, and the price limit starts
    // as a default Currency.
    umowaSrodekOkresProps okres;
    EXPECT_FALSE(okres.DataOd.has_value());
    EXPECT_EQ(okres.LimitCenowy, Currency());
}

TEST_F(UmowaTest, AnEmptyDatabaseHasNoContract)
{
    Recordset rs;
    QString msg = QStringLiteral("stale");
    // The list is built with its columns even when there are no rows; IdUmowaAneks has index 13.
    ASSERT_TRUE(UmowyCtr::Load(rs, msg));
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("IdUmowaAneks")), 13);

    umowaProps p;
    msg = QStringLiteral("stale");
    ASSERT_TRUE(umowaCtr::LoadByRok(p, 2024, msg));
    EXPECT_EQ(p.IDUmowy(), 0);
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(umowaCtr::GetUmowaIdByRok(QDate(2024, 5, 1), msg), 0);
    EXPECT_EQ(umowaPersist::GetUmowaIdByKodUmowy(QStringLiteral("U-1"), msg), 0);
    EXPECT_TRUE(msg.isEmpty());
    // Each next-id function returns 1 on an empty table.
    EXPECT_EQ(umowaPersist::GetNextId4Umowa(), 1);
    EXPECT_EQ(umowaCtr::GetNextIdSrodek(), 1);
    EXPECT_EQ(umowaCtr::GetNextIdSrodekOkres(), 1);
    EXPECT_EQ(umowaCtr::GetNextIdProdukt(), 1);
    EXPECT_EQ(umowaCtr::GetNextIdPlanPozycja(), 1);
}

TEST_F(UmowaTest, LookUpsByYearDateCodeAndId)
{
    // This code contains an apostrophe, and the lookup by code still finds it.
    db.addUmowa(3, 2008, QStringLiteral("A'08"), 1);
    db.addUmowa(5, 2008, QStringLiteral("B-08"), 2, QStringLiteral("A"), QStringLiteral("12"));
    db.addUmowa(7, 2009, QStringLiteral("C-09"), 9);
    QString msg;

    const struct {
        QDate date;
        int id;
    } dates[] = {{QDate(2008, 12, 31), 5}, {QDate(2009, 1, 1), 7}, {QDate(2007, 6, 1), 0}, {QDate(), 0}};
    for (const auto &d : dates)
        EXPECT_EQ(umowaCtr::GetUmowaIdByRok(d.date, msg), d.id) << d.date.toString().toStdString();
    EXPECT_EQ(umowaPersist::GetUmowaIdByKodUmowy(QStringLiteral("A'08"), msg), 3);
    // The code lookup ignores letter case ("b-08" finds B-08) but does not trim, so a trailing
    // blank finds nothing.
    EXPECT_EQ(umowaPersist::GetUmowaIdByKodUmowy(QStringLiteral("b-08"), msg), 5);
    EXPECT_EQ(umowaPersist::GetUmowaIdByKodUmowy(QStringLiteral("A'08 "), msg), 0);
    EXPECT_TRUE(msg.isEmpty());

    umowaProps p;
    ASSERT_TRUE(umowaCtr::LoadByRok(p, 2008, msg));
    EXPECT_EQ(p.IDUmowy(), 5);
    EXPECT_EQ(p.KodUmowy(), "B-08");
    EXPECT_EQ(p.RodzajUmowy(), "A");
    EXPECT_EQ(p.OWJUV(), "12");
    EXPECT_EQ(p.NrGen(), 2);
    // addUmowa fixes KodSwiadcz at SWD-1, so this field is read from the row, not kept from an
    // earlier value.
    EXPECT_EQ(p.KodSwiadczeniodawcy(), "SWD-1");
    EXPECT_EQ(p.DataDo(), day(2008, 12, 31));
    // Annex columns that addUmowa leaves NULL read back as 0 and as the empty text.
    EXPECT_EQ(p.NrAneksu(), 0);
    EXPECT_EQ(p.KodPierwUmowy(), "");

    // A year without a contract zeroes the id alone.
    ASSERT_TRUE(umowaCtr::LoadByRok(p, 2010, msg));
    EXPECT_EQ(p.IDUmowy(), 0);
    // The other fields keep the values of the previous load.
    EXPECT_EQ(p.KodUmowy(), "B-08");

    umowaProps byId;
    byId.setIDUmowy(7);
    ASSERT_TRUE(umowaCtr::Load(byId, msg));
    EXPECT_EQ(byId.Rok(), 2009);
    EXPECT_EQ(byId.KodUmowy(), "C-09");
    umowaProps unknown;
    // An unknown id leaves the record as it was, its id and the code already set included, and
    // still returns true.
    unknown.setIDUmowy(99);
    unknown.setKodUmowy(QStringLiteral("kept"));
    ASSERT_TRUE(umowaCtr::Load(unknown, msg));
    EXPECT_EQ(unknown.IDUmowy(), 99);
    EXPECT_EQ(unknown.KodUmowy(), "kept");
}

TEST_F(UmowaTest, TheListRunsByYearAndAStoredNullDateFailsTheLoad)
{
    // Inserted out of year order; the list comes back sorted by Rok, so 2008 is first.
    db.addUmowa(1, 2009);
    db.addUmowa(2, 2008);
    Recordset rs;
    QString msg;
    ASSERT_TRUE(UmowyCtr::Load(rs, msg));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.valueAt(0, rs.fieldIndex(QStringLiteral("Rok"))), Value(2008));
    EXPECT_EQ(rs.fields()[0].name, "IDUmowy");
    // The list leaves NrGen out, and the first column is the id.
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("NrGen")), -1);

    // A NULL date in the header makes the load fail.
    db.conn().execute(QStringLiteral("UPDATE T_UMOWA SET DataDo = NULL WHERE IDUmowy = 1"));
    umowaProps p;
    p.setIDUmowy(1);
    EXPECT_FALSE(umowaCtr::Load(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania umowy!\n["))) << msg.toStdString();
    // The fields read before the date stay in the record.
    EXPECT_EQ(p.Rok(), 2009);
    // LoadByRok fails the same way for the year of the broken row.
    EXPECT_FALSE(umowaCtr::LoadByRok(p, 2009, msg));
}

TEST_F(UmowaTest, SavingANewContractTakesTheNextNumberAndStoresTheHeader)
{
    // With 4 the highest stored id, the new contract gets 5.
    db.addUmowa(4, 2007);
    umowaProps p = header(2024);
    QString msg;
    ASSERT_TRUE(save(p, msg)) << msg.toStdString();
    EXPECT_EQ(p.IDUmowy(), 5);
    const Recordset rs = db.conn().query(QStringLiteral("SELECT * FROM T_UMOWA WHERE IDUmowy = 5"));
    ASSERT_EQ(rs.recordCount(), 1);
    auto col = [&rs](const char *name) { return rs.valueAt(0, rs.fieldIndex(QLatin1String(name))); };
    // The single-blank annex code is stored as an empty string, and the annex fields left unset go
    // in as NULL.
    EXPECT_EQ(col("KodAneksu"), Value(QString()));
    EXPECT_TRUE(col("KodPierwUmowy").isNull());
    EXPECT_TRUE(col("NrAneksu").isNull());
    EXPECT_TRUE(col("IdUmowaAneks").isNull());
    EXPECT_EQ(col("KodSwiadcz"), Value("SWD-77"));
    EXPECT_EQ(col("DataPodpisania"), Value(day(2023, 12, 20)));

    umowaProps back;
    ASSERT_TRUE(umowaCtr::LoadByRok(back, 2024, msg));
    EXPECT_EQ(back.IDUmowy(), 5);
    EXPECT_EQ(back.KodUmowy(), p.KodUmowy());
    EXPECT_EQ(back.DataOd(), p.DataOd());
    EXPECT_EQ(back.NrGen(), 4);

    // An unset date is written as the zero date, which reads back.
    umowaProps bare;
    bare.setRok(2030);
    ASSERT_TRUE(save(bare, msg));
    umowaProps bareBack;
    ASSERT_TRUE(umowaCtr::LoadByRok(bareBack, 2030, msg));
    EXPECT_EQ(bareBack.DataOd(), umowaProps::zeroDate());
}

TEST_F(UmowaTest, SavingUnderAStoredNumberReplacesThatContractWhole)
{
    // Contract 6's children, a cell range and a request row with code U-1 are there to show what a
    // replacing save must leave alone.
    db.addUmowa(5, 2024);
    db.addChildren(5);
    db.addUmowa(6, 2023);
    db.addChildren(6);
    db.addRange(QStringLiteral("K1"), 1, 100, 1);
    db.conn().execute(QStringLiteral("INSERT INTO T_WNIOSKI (Pesel, KodUmowy, Aktywny) VALUES ('00000000000', 'U-1', '1')"));

    umowaProps p = header(2024);
    p.setIDUmowy(5);
    QString msg;
    ASSERT_TRUE(save(p, msg)) << msg.toStdString();
    EXPECT_EQ(p.IDUmowy(), 5);
    // Every child row of 5 is gone while each of 6 remains. The header keeps id 5 and now holds
    // the new code.
    for (const char *t : {"T_UMOWA_FILIA", "T_UMOWA_PAKIET", "T_UMOWA_PLAN", "T_UMOWA_PRODUKT", "T_UMOWA_SRODEK",
                          "T_UMOWA_SRODEK_OKRES"}) {
        EXPECT_EQ(db.count(QLatin1String(t), 5), 0) << t;
        EXPECT_EQ(db.count(QLatin1String(t), 6), 1) << t;
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT KodUmowy = '07-08-00123-12' FROM T_UMOWA WHERE IDUmowy = 5")), 1);
    // Cell ranges and requests are untouched, even though the request's code is the old contract's
    // code.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Count(*) FROM T_UMOWA_FILIA_ZAKRESY_LP")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Count(*) FROM T_WNIOSKI WHERE KodUmowy = 'U-1'")), 1);

    // A number that no contract holds: nothing to delete, the header goes under it.
    umowaProps other = header(2025);
    other.setIDUmowy(40);
    ASSERT_TRUE(save(other, msg));
    EXPECT_EQ(db.count(QStringLiteral("T_UMOWA"), 40), 1);
}

TEST_F(UmowaTest, ChildRowsStoreNullsAndZerosAsTheTablesExpect)
{
    QString msg;
    db::Transaction t(db.conn());
    umowaSrodekProps s;
    s.IdSrodek = 2;
    s.IDUmowy = 1;
    s.KodSrodka = QStringLiteral("P.07.01");
    // "SO" is stored as the digit "2", the value its read-back gives.
    s.setTypSrodka(QStringLiteral("SO"));
    s.WymaganeUmiejscowienie = 2;
    ASSERT_TRUE(umowaCtr::SaveSrodek(s, msg)) << msg.toStdString();
    // Period 2 sets only its kind. Its unset optional numbers, dates and limits are stored NULL,
    // but Refundacja is stored 0.
    umowaSrodekOkresProps o;
    o.IDSrodekOkres = 2;
    o.IdSrodek = 2;
    o.IDUmowy = 1;
    o.RodzajOkresu = QStringLiteral("M");
    ASSERT_TRUE(umowaCtr::SaveSrodekOkres(o, msg));
    // Period 3 fills every field, so each value round-trips to its column.
    o.IDSrodekOkres = 3;
    o.DataOd = day(2024, 1, 1);
    o.LiczbaOkresow = 12;
    o.Krotnosc = 1;
    o.LimitCenowy = Currency::fromRaw(1234500);
    o.LimitIlosciowy = Currency::fromWhole(2);
    o.LimitJednostkowy = QStringLiteral("T");
    o.Refundacja = 100;
    ASSERT_TRUE(umowaCtr::SaveSrodekOkres(o, msg));
    umowaFiliaProps f;
    f.IDUmowy = 1;
    f.KodKomorki = QStringLiteral("K1");
    f.Nazwa = QStringLiteral("Łódź");
    ASSERT_TRUE(umowaCtr::SaveFilia(f, msg));
    umowaPakietProps k;
    k.IDPakiet = 9;
    k.IDUmowy = 1;
    ASSERT_TRUE(umowaCtr::SavePakiet(k, msg));
    ASSERT_TRUE(umowaCtr::SavePakiet(k, msg));  // the packages have no key
    umowaPlanProps pl;
    pl.IDPlanPozycja = 3;
    pl.IDUmowy = 1;
    pl.Miesiac = 1;
    // A plan row without a cell stores an empty KodKomorki, not NULL.
    ASSERT_TRUE(umowaCtr::SavePlan(pl, msg));
    umowaProduktProps pr;
    pr.IDProdukt = 2;
    pr.IDUmowy = 1;
    // A product with only its keys stores NULL in its text columns, such as Model.
    ASSERT_TRUE(umowaCtr::SaveProdukt(pr, msg));
    t.commit();

    const struct {
        const char *sql;
        Value expected;
    } checks[] = {
        {"SELECT TypSrodka FROM T_UMOWA_SRODEK", Value("2")},
        {"SELECT WymaganeUmiejscowienie FROM T_UMOWA_SRODEK", Value(2)},
        {"SELECT KodSwiadczenia FROM T_UMOWA_SRODEK", Value(QString())},
        {"SELECT LimitCenowy FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value::null()},
        {"SELECT LiczbaOkresow FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value::null()},
        {"SELECT Krotnosc FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value::null()},
        {"SELECT LimitJednostkowy FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value::null()},
        {"SELECT DataOd FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value::null()},
        {"SELECT Refundacja FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 2", Value(0)},
        {"SELECT LimitCenowy FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 3", Value(Currency::fromRaw(1234500))},
        {"SELECT LiczbaOkresow FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 3", Value(12)},
        {"SELECT DataOd FROM T_UMOWA_SRODEK_OKRES WHERE IDSrodekOkres = 3", Value(day(2024, 1, 1))},
        {"SELECT Ulica FROM T_UMOWA_FILIA", Value::null()},
        {"SELECT Nazwa FROM T_UMOWA_FILIA", Value("Łódź")},
        {"SELECT Cena FROM T_UMOWA_PAKIET LIMIT 1", Value(Currency())},
        {"SELECT KodKomorki FROM T_UMOWA_PLAN", Value(QString())},
        {"SELECT Model FROM T_UMOWA_PRODUKT", Value::null()},
    };
    for (const auto &c : checks)
        EXPECT_EQ(db.conn().scalar(QLatin1String(c.sql)), c.expected) << c.sql;
    // The next ids go one past the highest saved: periods 2 and 3 give 4, and plan row 3 gives 4.
    EXPECT_EQ(umowaCtr::GetNextIdSrodekOkres(), 4);
    EXPECT_EQ(umowaCtr::GetNextIdPlanPozycja(), 4);
}

TEST_F(UmowaTest, AFailedSaveReportsAndTheCallersRollbackBringsTheOldContractBack)
{
    db.addUmowa(5, 2024);
    db.addChildren(5);
    QString msg;
    {
        // Everything in this block runs in one transaction that is never committed, so leaving the
        // block rolls all of it back.
        db::Transaction t(db.conn());
        umowaProps p = header(2024);
        p.setIDUmowy(5);
        ASSERT_TRUE(umowaCtr::Save(p, msg));
        umowaFiliaProps f;
        f.IDUmowy = 5;
        f.KodKomorki = QStringLiteral("K1");
        ASSERT_TRUE(umowaCtr::SaveFilia(f, msg));
        // Saving the same cell of the same contract again fails and sets the save message.
        EXPECT_FALSE(umowaCtr::SaveFilia(f, msg));
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas zapisu umowy!\n["))) << msg.toStdString();
        umowaSrodekProps s;
        s.IdSrodek = 7;
        // A 17-character item code is rejected, and the message names the column.
        s.KodSrodka = QString(17, QLatin1Char('X'));
        EXPECT_FALSE(umowaCtr::SaveSrodek(s, msg));
        EXPECT_TRUE(msg.contains(QStringLiteral("KodSrodka"))) << msg.toStdString();
        umowaPlanProps plan;
        plan.IDPlanPozycja = 500;  // taken by the old contract's row
        plan.IDUmowy = 5;
        ASSERT_TRUE(umowaCtr::SavePlan(plan, msg)) << "the old row went with the old contract";
        // A second insert with the same plan id collides with the first.
        EXPECT_FALSE(umowaCtr::SavePlan(plan, msg));
    }
    // After the rollback, the header and each child row of contract 5 are as addChildren left
    // them.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT KodUmowy = 'U-1' FROM T_UMOWA WHERE IDUmowy = 5")), 1);
    for (const char *t : {"T_UMOWA_FILIA", "T_UMOWA_PAKIET", "T_UMOWA_PLAN", "T_UMOWA_PRODUKT", "T_UMOWA_SRODEK",
                          "T_UMOWA_SRODEK_OKRES"})
        EXPECT_EQ(db.count(QLatin1String(t), 5), 1) << t;
}

TEST_F(UmowaTest, DeletionIsAllOrNothing)
{
    db.addUmowa(5, 2024);
    db.addChildren(5);
    db.addUmowa(6, 2023);
    db.addChildren(6);
    db.addRange(QStringLiteral("K1"), 1, 100, 1);
    QString msg = QStringLiteral("untouched");
    // On success msg is left unchanged.
    ASSERT_TRUE(umowaCtr::DeleteUmowa(5, msg));
    EXPECT_EQ(msg, "untouched");
    for (const char *t : {"T_UMOWA", "T_UMOWA_FILIA", "T_UMOWA_PAKIET", "T_UMOWA_PLAN", "T_UMOWA_PRODUKT",
                          "T_UMOWA_SRODEK", "T_UMOWA_SRODEK_OKRES"}) {
        EXPECT_EQ(db.count(QLatin1String(t), 5), 0) << t;
        EXPECT_EQ(db.count(QLatin1String(t), 6), 1) << t;
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Count(*) FROM T_UMOWA_FILIA_ZAKRESY_LP")), 1);
    // Deleting an id that no contract holds still succeeds.
    EXPECT_TRUE(umowaCtr::DeleteUmowa(77, msg));

    // The fourth statement fails: the first three are undone.
    db.conn().execute(QStringLiteral("ALTER TABLE T_UMOWA_PLAN RENAME TO T_UMOWA_PLAN_X"));
    EXPECT_FALSE(umowaCtr::DeleteUmowa(6, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas zapisu umowy!\n["))) << msg.toStdString();
    // The plan table is not counted here, because it now has another name.
    for (const char *t : {"T_UMOWA", "T_UMOWA_FILIA", "T_UMOWA_PAKIET", "T_UMOWA_PRODUKT"})
        EXPECT_EQ(db.count(QLatin1String(t), 6), 1) << t;
}
