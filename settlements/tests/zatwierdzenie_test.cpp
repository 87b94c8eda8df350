// The checks before approval and the approval itself.
#include "settlements/rozliczenie.h"
#include "settlements/rozliczeniepersist.h"
#include "settlements/tests/raportdb.h"
#include "shell/global.h"
#include <gtest/gtest.h>

using namespace raporttest;

namespace {

class Approval : public ::testing::Test {
protected:
    RaportDb db;
    const QDateTime generated{QDate(2009, 4, 2), QTime(10, 0, 0)};

    void modified(int order, const QDateTime &when)
    {
        db.conn().execute(QStringLiteral("Update T_WNIOSKI Set DataModyfikacji = ? Where Id = ?"), {Value(when), order});
    }
};

// SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski is checked on each case with two orders of March
// 2009: s (type S, active) and n (type N, added with false). The boundary is inclusive: one second
// before `generated` gives false, but the same second gives true. An empty type matches any order.
// Asking for "N" while only s changed gives false. The inactive order n still counts, both under
// "N" and under "Z".
TEST_F(Approval, OrdersChangedSinceGenerationCountFromTheSameSecond)
{
    const int s = db.addOrder(QDateTime(QDate(2009, 3, 5), QTime(9, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                              {{"A1", "1.00", "1.00"}});
    const int n = db.addOrder(QDateTime(QDate(2009, 3, 6), QTime(9, 0)), QStringLiteral("N"), QStringLiteral("Z"),
                              {{"A1", "1.00", "1.00"}}, false);
    struct Case {
        const char *name;
        int order;
        QDateTime when;
        const char *typ;
        bool changed;
    } cases[] = {
        {"before generation", s, generated.addSecs(-1), "S", false},
        {"in the second of generation", s, generated, "S", true},
        {"after generation", s, generated.addSecs(30), "", true},
        {"another type", s, generated.addSecs(30), "N", false},
        {"a deleted order of the type", n, generated.addSecs(30), "N", true},
        {"a deleted order, confirmed requests", n, generated.addSecs(30), "Z", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both orders are reset to a minute before generation on every pass, so a later stamp left
        // by an earlier case cannot leak into this one. Only the order under test carries the
        // case's time.
        modified(s, generated.addSecs(-60));
        modified(n, generated.addSecs(-60));
        modified(c.order, c.when);
        QString msg;
        EXPECT_EQ(rozliczenie::SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski(generated, 2009, 3, QString::fromLatin1(c.typ),
                                                                            msg),
                  c.changed);
        EXPECT_TRUE(msg.isEmpty());
    }
    // While `failing` lives, the check returns false and fills msg with a fixed error text
    // followed by "[", instead of leaving it empty as in the cases above.
    FailingSelects failing(db.conn(), 0);
    QString msg;
    EXPECT_FALSE(rozliczenie::SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski(generated, 2009, 3, QString(), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas analizy daty modyfikacji wniqosków!\n[")));
}

// SaWnioskiZPozycjamiBezNumeruProduktu looks for active orders of March 2009 that have a position
// without a product id. An IdProdHandl of 0 counts as missing. An empty checked type matches any
// type, while another type, an inactive order or a real id (5) does not match.
TEST_F(Approval, PositionsWithoutAProductId)
{
    struct Case {
        const char *name;
        int idProdHandl;
        bool aktywny;
        const char *typ;
        const char *checked;
        bool found;
    } cases[] = {
        {"product id 0", 0, true, "S", "S", true},
        {"every type", 0, true, "S", "", true},
        {"other type", 0, true, "N", "S", false},
        {"deleted order", 0, false, "S", "S", false},
        {"product id given", 5, true, "S", "S", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only positions are deleted, so orders from earlier cases stay without positions and
        // cannot be found. Each case is decided by its own single position.
        db.conn().execute(QStringLiteral("Delete From T_WNIOSKI_POZYCJE"));
        db.addOrder(QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59)), QString::fromLatin1(c.typ), QStringLiteral("Z"),
                    {{"A1", "1.00", "1.00", c.idProdHandl}}, c.aktywny);
        QString msg;
        EXPECT_EQ(rozliczenie::SaWnioskiZPozycjamiBezNumeruProduktu(2009, 3, QString::fromLatin1(c.checked), msg), c.found);
    }
    // This rewrites the position left by the last case (id 5, type S, active). A Null product id
    // must be found just like 0.
    db.conn().execute(QStringLiteral("Update T_WNIOSKI_POZYCJE Set IdProdHandl = Null"));
    QString msg;
    EXPECT_TRUE(rozliczenie::SaWnioskiZPozycjamiBezNumeruProduktu(2009, 3, QStringLiteral("S"), msg));
}

// SaZdublowaneLpNaWnioskach flags one LpWniosku shared by positions of two different orders in the
// report. Two positions of the same order with the same number do not count, and inactive
// positions are left out.
TEST_F(Approval, DuplicateSequenceNumbers)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> positions;  // order, Lp
        const char *inactive;                        // Lp of a position made inactive
        bool duplicate;
    } cases[] = {
        {"two orders, one number", {{1, 7}, {2, 7}}, nullptr, true},
        {"one order, two positions", {{1, 7}, {1, 7}}, nullptr, false},
        {"different numbers", {{1, 7}, {2, 8}}, nullptr, false},
        {"inactive position", {{1, 7}, {2, 7}}, "2", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh report id, and the check takes that id. Positions from earlier
        // cases therefore belong to other reports.
        db.conn().execute(QStringLiteral("Delete From T_RAPORTY"));
        const std::int64_t id = addReport(db.conn(), 2009, 3, "S", 0, 1);
        for (auto [order, lp] : c.positions) {
            const std::int64_t p = addPosition(db.conn(), id, order, "1.00");
            // addPosition takes no sequence number, so LpWniosku is written afterwards on the new
            // row.
            db.conn().execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set LpWniosku = ? Where Id = ?"), {Decimal(lp), p});
        }
        // The value is parsed and matched against IdWniosek, not Lp. With "2", every position of
        // order 2 turns inactive, leaving order 1 alone with Lp 7.
        if (c.inactive)
            db.conn().execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set Aktywny = '0' Where IdWniosek = ?"),
                              {QString::fromLatin1(c.inactive).toInt()});
        QString msg;
        EXPECT_EQ(rozliczenie::SaZdublowaneLpNaWnioskach(id, 2009, 3, msg), c.duplicate);
        EXPECT_TRUE(msg.isEmpty());
    }
    // Before the version 2.1 message the check makes no query at all.
    Global::gObowiazujeKomunikat21 = QDate(2009, 4, 1);
    // With selects failing, March (before the 2009-04-01 date) returns false with an empty msg.
    // This shows the query never ran. April reaches the query, so its failure shows up in msg.
    FailingSelects failing(db.conn(), 0);
    QString msg;
    EXPECT_FALSE(rozliczenie::SaZdublowaneLpNaWnioskach(1, 2009, 3, msg));
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_FALSE(rozliczenie::SaZdublowaneLpNaWnioskach(1, 2009, 4, msg));
    EXPECT_FALSE(msg.isEmpty());
}

// Approval sets Status to 1 and stamps the login trimmed and cut to 20 characters:
// "bardzo.dlugi.login.uzytkownika" becomes "bardzo.dlugi.login.u". The stamp also takes db.now()
// as the date, and an empty financial number is stored as Null.
TEST_F(Approval, StampsTheHeaderOnceAndOnlyWhileInPreparation)
{
    const std::int64_t id = addReport(db.conn(), 2008, 5, "", 0, 0);
    QString msg;
    ASSERT_TRUE(rozliczenie::ZatwierdzRozliczenie(id, QStringLiteral("  bardzo.dlugi.login.uzytkownika  "), QString(), msg))
        << msg.toStdString();
    const Recordset h = db.conn().query(
        QStringLiteral("Select Status, UserZatwierdz, DataZatwierdz, NrDokFin From T_RAPORTY Where Id = ?"), {id});
    EXPECT_EQ(h.value(QStringLiteral("Status")).toInt64(), 1);
    EXPECT_EQ(h.value(QStringLiteral("UserZatwierdz")).toDisplayString(), "bardzo.dlugi.login.u");
    EXPECT_EQ(h.value(QStringLiteral("DataZatwierdz")), Value(db.now()));
    EXPECT_TRUE(h.value(QStringLiteral("NrDokFin")).isNull());

    // A second approval of the approved report fails, and so does approval of an id with no row.
    // Both give the same "changed in the meantime" text, and the first approver's login stays.
    for (std::int64_t target : {id, id + 50}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(rozliczenie::ZatwierdzRozliczenie(target, QStringLiteral("inny"), QStringLiteral("FV/2"), msg));
        EXPECT_EQ(msg, RozliczeniePersist::ZmienioneWMiedzyczasie());
    }
    EXPECT_EQ(db.scalar(QStringLiteral("Select UserZatwierdz From T_RAPORTY Where Id = ?"), {id}).toDisplayString(),
              "bardzo.dlugi.login.u");

    const std::int64_t next = addReport(db.conn(), 2009, 5, "", 0, 1);
    // The financial number is stored trimmed.
    ASSERT_TRUE(rozliczenie::ZatwierdzRozliczenie(next, QStringLiteral("operator"), QStringLiteral("  FV/2009/05  "), msg));
    EXPECT_EQ(db.scalar(QStringLiteral("Select NrDokFin From T_RAPORTY Where Id = ?"), {next}).toDisplayString(),
              "FV/2009/05");
    // A 25-character number makes approval fail, one more than the 24 the number prompt accepts.
    EXPECT_FALSE(rozliczenie::ZatwierdzRozliczenie(addReport(db.conn(), 2009, 6, "", 0, 1), QStringLiteral("operator"),
                                                   QStringLiteral("1234567890123456789012345"), msg));
}

TEST_F(Approval, TwoTypedReportsInPreparationEndWithTotalsOfTheirRows)
{
    auto &c = db.conn();
    const int o1 = db.addOrder(QDateTime(QDate(2009, 3, 5), QTime(9, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                               {{"A1", "15.00", "15.00"}});
    const int o2 = db.addOrder(QDateTime(QDate(2009, 3, 6), QTime(9, 0)), QStringLiteral("N"), QStringLiteral("Z"),
                               {{"A1", "8.00", "8.00"}});
    // o1 was reported at 10.00 in an approved report and changed since: queued.
    const std::int64_t old = addReport(c, 2009, 3, "S", 1, 1);
    const std::int64_t p = addPosition(c, old, o1, "10.00");
    c.execute(QStringLiteral("Insert Into T_RAPORT_POZYCJA_MODYFIKACJA (IdRaport, IdPozModyf, OkresRok, OkresTyp, "
                             "OkresNumer, RozliczTyp, IdWniosek) Values (?, ?, '2009', 'M', '3', 'S', ?)"),
              {old, p, o1});
    // Registered twice: it is still one corrected position.
    c.execute(QStringLiteral("Insert Into T_RAPORT_POZYCJA_MODYFIKACJA (IdRaport, IdPozModyf, OkresRok, OkresTyp, "
                             "OkresNumer, RozliczTyp, IdWniosek) Values (?, ?, '2009', 'M', '3', 'S', ?)"),
              {old, p, o1});
    NaglowekRozliczenia n;
    n.KodDuzedavivaa = QStringLiteral("DOST1");
    std::int64_t s = 0, r = 0;
    QString msg;
    // s and r are out-parameters that receive the ids of the new S and N reports.
    ASSERT_TRUE(RozliczeniePersist().UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("S"),
                                                       QStringLiteral("10"), s, QStringLiteral("2"), QStringLiteral("K"),
                                                       n, 0, 0, msg));
    ASSERT_TRUE(RozliczeniePersist().UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("N"),
                                                       QStringLiteral("10"), r, QStringLiteral("1"), QStringLiteral("S"),
                                                       n, 0, 0, msg));
    auto brutto = [&](std::int64_t id) {
        return db.scalar(QStringLiteral("Select KwotaBrutto From T_RAPORTY Where Id = ?"), {id});
    };
    // Both in preparation show the month's queued correction.
    EXPECT_EQ(brutto(s), Value(money("5.00")));
    EXPECT_EQ(brutto(r), Value(money("-2.00")));
    // r is approved first and keeps the correction. After that, s is left with o1's 15.00 alone.
    ASSERT_TRUE(rozliczenie::ZatwierdzRozliczenie(r, QStringLiteral("operator"), QStringLiteral("FV/1"), msg));
    ASSERT_TRUE(rozliczenie::ZatwierdzRozliczenie(s, QStringLiteral("operator"), QStringLiteral("FV/2"), msg));
    // The repairs report took the correction (the pick-up crosses types) and carries o1.
    EXPECT_EQ(brutto(r), Value(money("-2.00")));
    EXPECT_EQ(brutto(s), Value(money("15.00")));
    // The duplicate registration still yields exactly one correcting row in r.
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE Where RaportId = ? And IdPozKoryg = ?"),
                       {r, p}),
              1);
    // Approval links each order to the report that carries it.
    EXPECT_EQ(db.scalar(QStringLiteral("Select IdRaport From T_WNIOSKI Where Id = ?"), {o2}).toInt64(), r);
    EXPECT_EQ(db.scalar(QStringLiteral("Select IdRaport From T_WNIOSKI Where Id = ?"), {o1}).toInt64(), s);
}

}  // namespace
