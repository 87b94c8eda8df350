// Generation of one month: which orders each report type takes, the totals with their
// rounding of halves to even, and what the header and the positions carry.
#include "settlements/rozliczeniepersist.h"
#include "settlements/tests/raportdb.h"
#include "shell/functions.h"
#include <gtest/gtest.h>

using namespace raporttest;

namespace {

// Each test gets a fresh RaportDb. SetUp adds two catalogue items and nine orders, and the last
// three of those must appear in no report.
class Generation : public ::testing::Test {
protected:
    RaportDb db;
    // Orders of March 2009 by name.
    int s_z, n_z, s_k, n_k, bez_typu_z, nieznany_s_z;

    void SetUp() override
    {
        // Only A1 and B1 enter the catalogue, so the item XX9 used below stays unknown to it.
        db.addItem(QStringLiteral("A1"), QStringLiteral("K-A1"));
        db.addItem(QStringLiteral("B1"), QStringLiteral("K-B1"));
        // Orders are named by their two texts: s_z has S and Z, n_k has N and K, and bez_typu_z
        // has no first text. Positions give item, gross and refund as decimal text. Those ending
        // in nullptr carry no benefit code of their own, as the second test shows.
        const QDate march(2009, 3, 1);
        // First second of the month; two positions with halves to round.
        s_z = db.addOrder(QDateTime(march, QTime(0, 0, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                          {{"A1", "10.005", "8.005"}, {"A1", "1.015", "1.015", 1, nullptr}});
        // Last second of the month.
        n_z = db.addOrder(QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59)), QStringLiteral("N"), QStringLiteral("Z"),
                          {{"A1", "2.025", "2.025"}});
        // s_k's 4.00 refund against 5.00 gross is why the K totals below differ by one.
        s_k = db.addOrder(QDateTime(QDate(2009, 3, 15), QTime(12, 0)), QStringLiteral("S"), QStringLiteral("K"),
                          {{"B1", "5.00", "4.00"}});
        n_k = db.addOrder(QDateTime(QDate(2009, 3, 16), QTime(12, 0)), QStringLiteral("N"), QStringLiteral("K"),
                          {{"A1", "3.00", "3.00"}});
        // An empty first text: the untyped and Z reports take this order, but S, N and NZ do not.
        bez_typu_z = db.addOrder(QDateTime(QDate(2009, 3, 17), QTime(12, 0)), QString(), QStringLiteral("Z"),
                                 {{"A1", "7.00", "7.00"}});
        // An item the catalogue does not know.
        nieznany_s_z = db.addOrder(QDateTime(QDate(2009, 3, 18), QTime(12, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                                   {{"XX9", "4.125", "4.125", 1, nullptr}});
        // Never taken: deleted, and the seconds just outside the month.
        db.addOrder(QDateTime(QDate(2009, 3, 10), QTime(12, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                    {{"A1", "100.00", "100.00"}}, false);
        // One second after the month ends. Any report that took it would be 200.00 off its total.
        db.addOrder(QDateTime(QDate(2009, 4, 1), QTime(0, 0, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                    {{"A1", "200.00", "200.00"}});
        // One second before the month starts. It is typed N and K, so the N, K and untyped reports
        // are the ones it would spoil.
        db.addOrder(QDateTime(QDate(2009, 2, 28), QTime(23, 59, 59)), QStringLiteral("N"), QStringLiteral("K"),
                    {{"A1", "300.00", "300.00"}});
    }

    // The header every generation passes. Its supplier code is padded with spaces that the report
    // stores trimmed, and its QRTEK date lies far after every month tested here.
    NaglowekRozliczenia naglowek() const
    {
        NaglowekRozliczenia n;
        n.OddzialJuv = 7;
        n.KodDuzedavivaa = QStringLiteral(" DOST1 ");
        n.NumerUmowy = QStringLiteral("UM-1");
        n.IdInstalacji = QStringLiteral("{INST-1}");
        n.DataOdKomunikatQRTEK = QDateTime(QDate(2990, 1, 1), QTime(0, 0));
        return n;
    }

    // Generates March 2009 of typ as a new report (id 0), with ParamGen "11", number "1" and kind
    // "S". A failed call fails the test with its message, and the id is returned as the call left
    // it.
    std::int64_t generate(const QString &typ, std::int64_t idUmowy = 0)
    {
        std::int64_t id = 0;
        QString msg;
        EXPECT_TRUE(RozliczeniePersist().UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), typ,
                                                           QStringLiteral("11"), id, QStringLiteral("1"),
                                                           QStringLiteral("S"), naglowek(), 0, idUmowy, msg))
            << msg.toStdString();
        return id;
    }

    // Distinct order ids of a report's positions, ascending, so expected lists must be sorted; a
    // null id reads as -1 and fails the comparison.
    std::vector<int> ordersOf(std::int64_t raport)
    {
        std::vector<int> ids;
        const Recordset rs = db.conn().query(
            QStringLiteral("Select Distinct IdWniosek From T_RAPORTY_POZYCJE Where RaportId = ? Order By IdWniosek"),
            {raport});
        for (int row = 0; row < rs.recordCount(); ++row)
            ids.push_back(int(rs.valueAt(row, 0).toInt64().value_or(-1)));
        return ids;
    }
};

// Every case runs on the same orders in turn, so each also shows that earlier generations left
// those orders takeable.
TEST_F(Generation, EachTypeTakesItsOrdersAndRoundsEachPosition)
{
    struct Case {
        const char *typ;
        std::vector<int> orders;
        // Totals sum positions already rounded half to even. For the untyped report, 10.005→10.00,
        // 1.015→1.02, 2.025→2.02 and 4.125→4.12, with 5, 3 and 7, give 32.16, while summing
        // unrounded gives 32.17.
        const char *brutto;
        // The same rule for refunds: in S, 8.005→8.00, 1.015→1.02, 4.00 and 4.125→4.12 make 17.14.
        const char *refundacja;
        // NZ is stored as Z and shares Z's document id, yet takes only the orders typed S and Z.
        const char *stored;
        // Year/month, with "/type" appended for a typed report.
        const char *idDokRozl;
    } cases[] = {
        {"", {s_z, n_z, s_k, n_k, bez_typu_z, nieznany_s_z}, "32.16", "29.16", "", "2009/03"},
        {"S", {s_z, s_k, nieznany_s_z}, "20.14", "17.14", "S", "2009/03/S"},
        {"N", {n_z, n_k}, "5.02", "5.02", "N", "2009/03/N"},
        {"Z", {s_z, n_z, bez_typu_z, nieznany_s_z}, "24.16", "22.16", "Z", "2009/03/Z"},
        {"K", {s_k, n_k}, "8.00", "7.00", "K", "2009/03/K"},
        {"NZ", {s_z, nieznany_s_z}, "15.14", "13.14", "Z", "2009/03/Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typ);
        const std::int64_t id = generate(QString::fromLatin1(c.typ));
        EXPECT_EQ(ordersOf(id), c.orders);
        const Recordset h = db.conn().query(
            QStringLiteral("Select KwotaBrutto, RefundacjaJuv, RozliczTyp, IdDokRozl, OkresRok, OkresTyp, OkresNumer, "
                           "NumerWysylki, Status, IsRozliczPrzyrost, KodDuzedavivaa, OddzialJuv, DataGeneracji "
                           "From T_RAPORTY Where Id = ?"),
            {id});
        // Exactly one header row, or the field checks below would read nothing.
        ASSERT_EQ(h.recordCount(), 1);
        EXPECT_EQ(h.value(QStringLiteral("KwotaBrutto")), Value(money(c.brutto)));
        EXPECT_EQ(h.value(QStringLiteral("RefundacjaJuv")), Value(money(c.refundacja)));
        // An untyped report stores the empty text, never null.
        EXPECT_EQ(h.value(QStringLiteral("RozliczTyp")), Value(QString::fromLatin1(c.stored)));
        EXPECT_EQ(h.value(QStringLiteral("IdDokRozl")).toDisplayString(), QLatin1String(c.idDokRozl));
        // The period is split into year 2009, type M and number 3.
        EXPECT_EQ(h.value(QStringLiteral("OkresRok")).toDisplayString() + h.value(QStringLiteral("OkresTyp")).toDisplayString()
                      + h.value(QStringLiteral("OkresNumer")).toDisplayString(),
                  "2009M3");
        // NumerWysylki is the "1" that generate passes; Status 0 marks a report in preparation, as
        // the numbering tests treat it.
        EXPECT_EQ(h.value(QStringLiteral("NumerWysylki")).toInt64(), 1);
        EXPECT_EQ(h.value(QStringLiteral("Status")).toInt64(), 0);
        EXPECT_EQ(h.value(QStringLiteral("IsRozliczPrzyrost")).toInt64(), 1);
        EXPECT_EQ(h.value(QStringLiteral("KodDuzedavivaa")).toDisplayString(), "DOST1");
        // The test database's clock; the third test advances it with tick to show that a refill
        // stamps the new time.
        EXPECT_EQ(h.value(QStringLiteral("DataGeneracji")), Value(db.now()));
        // Every position is an own position copied from an active order.
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE RP Where RaportId = ? And "
                                          "(IdPozKoryg <> 0 Or Aktywny <> '1' Or IdWniosekPozycja Is Null)"),
                           {id}),
                  0);
        // After six generations of one month there is still one settings row, so each generation
        // replaces its ParamGen rather than adding a row.
        EXPECT_EQ(db.scalar(QStringLiteral("Select ParamGen From T_UST_PARAM_GEN_SPR Where OkresRok = 2009 And OkresNr = 3"))
                      .toDisplayString(),
                  "11");
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_UST_PARAM_GEN_SPR")), 1);
    }
}

// A position's own code wins. Without one, the code comes from the catalogue only when idUmowy is
// 0, and an unknown item gets none either way.
TEST_F(Generation, BenefitCodeComesFromTheCatalogueOnlyWithoutAContract)
{
    struct Case {
        const char *name;
        std::int64_t idUmowy;
        const char *empty;    // position without its own code, item known
        const char *unknown;  // position without its own code, item unknown
    } cases[] = {
        {"no contract", 0, "K-A1", ""},
        {"contract", 5, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t id = generate(QStringLiteral("S"), c.idUmowy);
        // Finds a position by item and gross. ZlecBrutto keeps the order's unrounded amount, as
        // the match on 10.005 shows.
        auto code = [&](const char *kod, const char *brutto) {
            return Functions::NzStr(db.scalar(QStringLiteral("Select KodSwiadczenia From T_RAPORTY_POZYCJE "
                                                            "Where RaportId = ? And ZlecKod = ? And ZlecBrutto = ?"),
                                             {id, QString::fromLatin1(kod), Value(money(brutto))}));
        };
        EXPECT_EQ(code("A1", "10.005"), "36.18");
        EXPECT_EQ(code("A1", "1.015"), QLatin1String(c.empty));
        EXPECT_EQ(code("XX9", "4.125"), QLatin1String(c.unknown));
    }
}

// A refill given an id keeps the row, number and kind, and renews totals, positions and date. Once
// the report is approved or deleted, the call fails and writes nothing.
TEST_F(Generation, FillingAgainKeepsIdNumberAndKindAndRefusesAGoneDocument)
{
    std::int64_t id = 0;
    QString msg;
    ASSERT_TRUE(RozliczeniePersist().UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("K"),
                                                       QStringLiteral(""), id, QStringLiteral("3"), QStringLiteral("K"),
                                                       naglowek(), 0, 0, msg));
    // An empty ParamGen leaves the month's settings value null.
    EXPECT_TRUE(db.scalar(QStringLiteral("Select ParamGen From T_UST_PARAM_GEN_SPR")).isNull());
    // A new S/K order, so the refill must total 5 + 3 + 1 = 9.00 over three positions.
    db.addOrder(QDateTime(QDate(2009, 3, 20), QTime(8, 0)), QStringLiteral("S"), QStringLiteral("K"), {{"B1", "1.00", "1.00"}});
    // Moves the clock so the refill's DataGeneracji differs from the first one.
    db.tick(60);
    std::int64_t again = id;
    ASSERT_TRUE(RozliczeniePersist().UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("K"),
                                                       QStringLiteral("01"), again, QStringLiteral("3"),
                                                       QStringLiteral("K"), naglowek(), 0, 0, msg));
    EXPECT_EQ(again, id);
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("Select KwotaBrutto From T_RAPORTY")), Value(money("9.00")));
    EXPECT_EQ(db.scalar(QStringLiteral("Select DataGeneracji From T_RAPORTY")), Value(db.now()));
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE")), 3);

    // Approved meanwhile, or deleted: nothing is written.
    for (const char *change : {"Update T_RAPORTY Set Status = 1", "Delete From T_RAPORTY"}) {
        // Approval runs first, then deletion; after each, the three positions stay untouched.
        SCOPED_TRACE(change);
        db.conn().execute(QString::fromLatin1(change));
        // Reset before each call so both attempts name the existing report.
        again = id;
        EXPECT_FALSE(RozliczeniePersist().UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("K"),
                                                            QStringLiteral("01"), again, QStringLiteral("3"),
                                                            QStringLiteral("K"), naglowek(), 0, 0, msg));
        EXPECT_EQ(msg, RozliczeniePersist::ZmienioneWMiedzyczasie());
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE")), 3);
    }
}

// An order of June 2007 already bound to another report is taken while the newer format is not in
// force, and left out once the format applies from that month. IsRozliczPrzyrost records which
// rule ran.
TEST_F(Generation, OlderFormatMonthTakesOrdersWhateverTheirReport)
{
    const int stare = db.addOrder(QDateTime(QDate(2007, 6, 3), QTime(8, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                                  {{"A1", "1.00", "1.00"}});
    // No T_RAPORTY row with id 99 is added.
    db.conn().execute(QStringLiteral("Update T_WNIOSKI Set IdRaport = 99 Where Id = ?"), {stare});
    struct Case {
        const char *name;
        QDateTime qrtek;
        int przyrost;
        int orders;
    } cases[] = {
        {"newer format not in force", QDateTime(QDate(2990, 1, 1), QTime(0, 0)), 0, 1},
        {"newer format from that month", QDateTime(QDate(2007, 6, 1), QTime(0, 0)), 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NaglowekRozliczenia n = naglowek();
        n.DataOdKomunikatQRTEK = c.qrtek;
        std::int64_t id = 0;
        QString msg;
        ASSERT_TRUE(RozliczeniePersist().UtworzRozliczenie(QDate(2007, 6, 1), QDate(2007, 6, 30), QString(),
                                                           QStringLiteral("00"), id, QStringLiteral("1"),
                                                           QStringLiteral("S"), n, 0, 0, msg));
        EXPECT_EQ(db.scalar(QStringLiteral("Select IsRozliczPrzyrost From T_RAPORTY Where Id = ?"), {id}).toInt64(),
                  c.przyrost);
        // Counted per report, since each case creates its own.
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE Where RaportId = ?"), {id}), c.orders);
    }
}

}  // namespace
