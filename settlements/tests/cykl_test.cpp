// The life of a month's reports through the real order storage: generate, approve,
// change an order, generate a correction, approve, change again and regenerate the
// approved correction, delete it, generate and approve once more. After every step the
// totals agree with the rows, every correction names an earlier own position of the
// month and every order's report id names a report that carries it.
#include "orders/wniosek.h"
#include "settlements/rozliczenie.h"
#include "settlements/tests/raportdb.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "testsupport/scripted.h"
#include <gtest/gtest.h>

using namespace raporttest;

namespace {

// One instantiation: the generation parameter passed to every generation, the genDwa setting, and
// the types of the reports generated for the month. The first of these types also carries the
// corrections.
struct Parametr {
    const char *paramGen;
    int genDwa;
    std::vector<QString> typy;  // the reports of the month
};

class Lifecycle : public ::testing::TestWithParam<Parametr> {
protected:
    RaportDb db;
    // Copied before SetUp replaces the global current period, so TearDown can restore it.
    std::shared_ptr<okresBiezacyProps> m_okres = Global::gOkresBiezacy;

    void SetUp() override
    {
        auto okres = std::make_shared<okresBiezacyProps>();
        okres->setRok(2009);
        okres->setMiesiac(3);
        Global::gOkresBiezacy = okres;
        db.setSettings(Ustawienia{GetParam().genDwa, 0, QDate(2990, 1, 1), 1});
    }
    void TearDown() override { Global::gOkresBiezacy = m_okres; }

    // Saves a March 2009 order dated on `day`, with one position of `brutto`, through the real
    // order storage, and returns its id. A failed save reports its message but still returns.
    int saveOrder(int day, const QString &typ, const char *brutto)
    {
        wniosekProps w;
        w.setData(QDate(2009, 3, day));
        w.setDataOd(QDate(2009, 3, day));
        w.setPesel(QStringLiteral("44051401359"));
        w.setNazwisko(QStringLiteral("NOWAK"));
        w.setImie(QStringLiteral("ANNA"));
        w.setUprawnienie(QStringLiteral("U"));
        w.setNrDokumentu(QStringLiteral("DOC/%1").arg(day));
        w.setKodOddzialu(QStringLiteral("F1"));
        w.setKodSchorzenia(QStringLiteral("M16"));
        w.setTypZlecenia(typ);
        addPosition(w, brutto);
        QString msg;
        EXPECT_TRUE(wniosek::Save(w, msg)) << msg.toStdString();
        return w.id();
    }
    // One unit of A1 whose gross, refund and price limit all equal `brutto`.
    void addPosition(wniosekProps &w, const char *brutto)
    {
        wniosekPozycjaProps p;
        p.setKodSrodka(QStringLiteral("A1"));
        p.setIlosc(1);
        p.setBrutto(money(brutto));
        p.setRefundacja(money(brutto));
        p.setLimitCenowy(money(brutto));
        p.setTypPrzedmiotu(QStringLiteral("S"));
        p.setKodSwiadczenia(QStringLiteral("36.18"));
        p.setIdProdHandl(1);
        EXPECT_TRUE(wniosek::AddPozycja(w, p));
    }
    // Adds a further position instead of changing an existing one, so the order's gross grows by
    // `brutto`. The save records the modification that the next correction picks up.
    void changeOrder(int id, const char *brutto)
    {
        db.tick(5);
        wniosekProps w;
        w.setid(id);
        QString msg;
        ASSERT_TRUE(wniosek::Load(w, msg)) << msg.toStdString();
        addPosition(w, brutto);
        ASSERT_TRUE(wniosek::Save(w, msg)) << msg.toStdString();
    }
    // An `id` of 0 asks for a new report, and whatever id the call leaves in it is returned. A
    // correction must be confirmed, so its question is expected and answered Yes.
    std::int64_t generate(const QString &typ, std::int64_t id = 0, std::uint8_t status = 0, bool correction = false)
    {
        db.tick(5);
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        if (correction)
            s.expectMessage(QStringLiteral("Wybrano funkcję generacji korekty"), ui::MsgYes, ui::MsgQuestionYesNo);
        QString msg;
        EXPECT_TRUE(rozliczenie::UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), typ,
                                                   QString::fromLatin1(GetParam().paramGen), id, status, msg,
                                                   s.pytania()))
            << msg.toStdString();
        return id;
    }
    // First checks that no order changed since the report was generated, which approval refuses
    // on, then approves with the number "FV/1".
    void approve(std::int64_t id)
    {
        db.tick(5);
        QString msg;
        EXPECT_FALSE(rozliczenie::SaPoUtworzeniuSprawozdaniaModyfikowaneWnioski(
            db.scalar(QStringLiteral("Select DataGeneracji From T_RAPORTY Where Id = ?"), {id}).dateTime(), 2009, 3,
            typeOf(id), msg));
        EXPECT_TRUE(rozliczenie::ZatwierdzRozliczenie(id, QStringLiteral("operator"), QStringLiteral("FV/1"), msg))
            << msg.toStdString();
    }
    QString typeOf(std::int64_t id)
    {
        return db.scalar(QStringLiteral("Select RozliczTyp From T_RAPORTY Where Id = ?"), {id}).toDisplayString();
    }

    // Rounds each amount to grosze before adding, as rozliczeniesql sums report amounts, so the
    // result can be compared exactly with KwotaBrutto.
    Currency sum(const QString &sql, std::int64_t id)
    {
        Currency total;
        const Recordset rs = db.conn().query(sql, {id});
        for (int row = 0; row < rs.recordCount(); ++row)
            total += rs.valueAt(row, 0).currency().roundedTo2();
        return total;
    }

    // Three invariants are checked after each step. A report's KwotaBrutto equals its own
    // positions minus what it corrects. Every correction row names an own position of an earlier
    // March 2009 report. Every order tied to a report is carried by a position of an approved
    // increment report with that id.
    void checkInvariants(const char *step)
    {
        SCOPED_TRACE(step);
        const Recordset reports =
            db.conn().query(QStringLiteral("Select Id, Status, KwotaBrutto From T_RAPORTY Order By Id"));
        for (int row = 0; row < reports.recordCount(); ++row) {
            const std::int64_t id = reports.valueAt(row, 0).toInt64().value_or(0);
            const Currency own = sum(QStringLiteral("Select ZlecBrutto From T_RAPORTY_POZYCJE "
                                                    "Where RaportId = ? And IdPozKoryg = 0"),
                                     id);
            // An approved report corrects the earlier positions its correction rows name. A report
            // in preparation is taken to correct the positions listed as modified for March 2009.
            // '? > 0' only gives that query its bind, and it holds for any positive id.
            const Currency corrected = reports.valueAt(row, 1).toInt64() == 1
                ? sum(QStringLiteral("Select P1.ZlecBrutto From T_RAPORTY_POZYCJE P Join T_RAPORTY_POZYCJE P1 "
                                     "On P1.Id = P.IdPozKoryg Where P.RaportId = ? And P.IdPozKoryg > 0"),
                      id)
                : sum(QStringLiteral("Select ZlecBrutto From T_RAPORTY_POZYCJE Where ? > 0 And Id In "
                                     "(Select IdPozModyf From T_RAPORT_POZYCJA_MODYFIKACJA "
                                     "Where OkresRok = '2009' And OkresNumer = '3')"),
                      id);
            EXPECT_EQ(reports.valueAt(row, 2), Value(own - corrected)) << "report " << id;
        }
        EXPECT_EQ(db.count(QStringLiteral(
                      "Select Count(*) From T_RAPORTY_POZYCJE P Left Join T_RAPORTY_POZYCJE P1 On P1.Id = P.IdPozKoryg "
                      "Left Join T_RAPORTY R1 On R1.Id = P1.RaportId Where P.IdPozKoryg > 0 And (P1.Id Is Null "
                      "Or P1.IdPozKoryg <> 0 Or P1.RaportId >= P.RaportId Or R1.OkresRok <> '2009' Or R1.OkresNumer <> '3')")),
                  0);
        EXPECT_EQ(db.count(QStringLiteral(
                      "Select Count(*) From T_WNIOSKI W Where W.IdRaport <> 0 And Not Exists (Select 1 From T_RAPORTY R "
                      "Join T_RAPORTY_POZYCJE P On P.RaportId = R.Id Where R.Id = W.IdRaport And R.Status = 1 "
                      "And R.IsRozliczPrzyrost = 1 And P.IdWniosek = W.Id)")),
                  0);
    }
};

TEST_P(Lifecycle, TotalsCorrectionsAndCarriersStayConsistent)
{
    // 10.005 has a half grosz, so rounding takes part in every total.
    const int first = saveOrder(5, GetParam().typy.size() > 1 ? QStringLiteral("S") : QStringLiteral("S"), "10.005");
    saveOrder(6, QStringLiteral("N"), "20.00");
    saveOrder(7, QStringLiteral("S"), "30.00");
    const QString typ = GetParam().typy.front();  // the type of the first order's report

    std::vector<std::int64_t> reports;
    for (const QString &t : GetParam().typy)
        reports.push_back(generate(t));
    checkInvariants("generated");
    for (std::int64_t id : reports)
        approve(id);
    checkInvariants("approved");
    // After approval, every order is tied to a report.
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_WNIOSKI Where IdRaport = 0")), 0);

    changeOrder(first, "1.00");
    EXPECT_GT(db.count(QStringLiteral("Select Count(*) From T_RAPORT_POZYCJA_MODYFIKACJA")), 0);
    // The correction carries only the change, which is the first order's added 1.00.
    const std::int64_t correction = generate(typ, 0, 0, true);
    checkInvariants("correction generated");
    EXPECT_EQ(db.scalar(QStringLiteral("Select KwotaBrutto From T_RAPORTY Where Id = ?"), {correction}),
              Value(money("1.00")));
    approve(correction);
    checkInvariants("correction approved");
    // Approving the correction uses up the modification records and ties the first order to the
    // correction.
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORT_POZYCJA_MODYFIKACJA")), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("Select IdRaport From T_WNIOSKI Where Id = ?"), {first}).toInt64(), correction);

    changeOrder(first, "2.00");
    std::int64_t again = correction;
    // Regenerates in place: the approved correction's id and status go in, and no question is
    // expected.
    std::uint8_t approved = 1;
    {
        db.tick(5);
        QString msg;
        testsupport::Scripted nikt(testsupport::Scripted::PassedIn);
        ASSERT_TRUE(rozliczenie::UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), typ,
                                                   QString::fromLatin1(GetParam().paramGen), again, approved, msg,
                                                   nikt.pytania()))
            << msg.toStdString();
    }
    EXPECT_EQ(again, correction);
    checkInvariants("approved correction regenerated");
    // This is the second sending of the same report, and its total now holds both additions, 1.00
    // and 2.00.
    EXPECT_EQ(db.scalar(QStringLiteral("Select NumerWysylki From T_RAPORTY Where Id = ?"), {correction}).toInt64(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("Select KwotaBrutto From T_RAPORTY Where Id = ?"), {correction}),
              Value(money("3.00")));

    // Service deletion of the approved correction frees the first order (IdRaport 0) and leaves
    // one modification record without a type for the next correction.
    Global::gSerwKasSpr = true;
    QString msg;
    ASSERT_TRUE(rozliczenie::CanBeDeleted(correction, msg)) << msg.toStdString();
    ASSERT_TRUE(rozliczenie::UsunRozliczenie(correction, msg)) << msg.toStdString();
    checkInvariants("correction deleted");
    EXPECT_EQ(db.scalar(QStringLiteral("Select IdRaport From T_WNIOSKI Where Id = ?"), {first}).toInt64(), 0);
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORT_POZYCJA_MODYFIKACJA Where RozliczTyp Is Null")), 1);

    // The new correction again carries 3.00, both changes measured against the first report.
    const std::int64_t next = generate(typ, 0, 0, true);
    checkInvariants("correction generated again");
    approve(next);
    checkInvariants("approved again");
    EXPECT_EQ(db.scalar(QStringLiteral("Select KwotaBrutto From T_RAPORTY Where Id = ?"), {next}), Value(money("3.00")));
    EXPECT_EQ(db.scalar(QStringLiteral("Select IdRaport From T_WNIOSKI Where Id = ?"), {first}).toInt64(), next);
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORT_POZYCJA_MODYFIKACJA")), 0);
}

// Param00 generates a single report of the empty type, which takes every order. Param10 generates
// an S report and an N report, and the first order, of type S, belongs to the first of them.
INSTANTIATE_TEST_SUITE_P(ParamGen, Lifecycle,
                         ::testing::Values(Parametr{"00", 0, {QString()}},
                                           Parametr{"10", 1, {QStringLiteral("S"), QStringLiteral("N")}}),
                         [](const auto &info) { return std::string("Param") + info.param.paramGen; });

}  // namespace
