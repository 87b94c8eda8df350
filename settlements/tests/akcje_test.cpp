// The chains of the report actions: approval and regeneration refuse with their own
// text and style and write nothing; deletion asks before it deletes.
#include "settlements/rozliczenieakcje.h"
#include "settlements/rozliczeniepersist.h"
#include "settlements/tests/raportdb.h"
#include "shell/global.h"
#include "testsupport/scripted.h"
#include <gtest/gtest.h>

using namespace raporttest;

namespace {

// Each test works on its own RaportDb. The actions get their questions from a
// testsupport::Scripted whose expectations give each message, the answer returned and the style.
class Actions : public ::testing::Test {
protected:
    RaportDb db;

    // A fingerprint of what the actions could write. For each report it holds the id, status,
    // NumerWysylki and NrDokFin ("-" when null), then the number of report positions and the
    // number of orders tied to a report. Matching fingerprints before and after a refused action
    // show that nothing was written.
    QString state()
    {
        return db.scalar(QStringLiteral(
                             "Select (Select group_concat(Id || ':' || Status || ':' || NumerWysylki || ':' || "
                             "coalesce(NrDokFin, '-'), ',') From T_RAPORTY) || '/' || "
                             "(Select Count(*) From T_RAPORTY_POZYCJE) || '/' || (Select Count(*) From T_WNIOSKI "
                             "Where IdRaport <> 0)"))
            .toDisplayString();
    }
    // Reads the report under the column names the list uses and dereferences fromList's result, so
    // the report must still exist when this runs.
    RaportWiersz row(std::int64_t id)
    {
        const Recordset list = db.conn().query(
            QStringLiteral("Select Id, OkresRok As Rok, OkresNumer As Okres, NumerDokumentu As NrDokumentu, RozliczTyp, "
                           "Status, IsRozliczPrzyrost, DataGeneracji As DataRaportu From T_RAPORTY Where Id = ?"),
            {id});
        return *RaportWiersz::fromList(list);
    }
};

TEST_F(Actions, ApprovalChainStopsAtTheFirstFailingCheck)
{
    const QString kontrakt = rozliczenieAkcje::KomunikatBrakUmowyZatwierdzenie();
    // Each setup breaks a single check. A null text means the contract message is expected, and a
    // nullopt nrDokFin means the number prompt is cancelled.
    struct Case {
        const char *name;
        std::function<void(std::int64_t report, int order)> setup;
        std::optional<QString> nrDokFin;  // what the prompt answers; nullopt: cancelled
        const char *text;
    } cases[] = {
        {"no contract", [&](std::int64_t, int) { db.conn().execute(QStringLiteral("Delete From T_UMOWA")); },
         QStringLiteral("FV/1"), nullptr},
        {"changed orders",
         [&](std::int64_t, int order) {
             // Moves the order's modification from 03-06, where every case starts, to 03-28. The
             // expected text shows approval reads this as a change made after the report was
             // generated.
             db.conn().execute(QStringLiteral("Update T_WNIOSKI Set DataModyfikacji = ? Where Id = ?"),
                               {Value(QDateTime(QDate(2009, 3, 28), QTime(8, 0))), order});
         },
         QStringLiteral("FV/1"),
         "Nie można zatwierdzić sprawozdania.\r\nPo jego wygenerowaniu były modyfikowane wnioski dotyczące tego samego "
         "okresu rozliczeniowego. \r\nNależy wykonać funkcję Regeneruj przed zatwierdzeniem sprawozdania."},
        {"no product id",
         [&](std::int64_t, int) { db.conn().execute(QStringLiteral("Update T_WNIOSKI_POZYCJE Set IdProdHandl = 0")); },
         QStringLiteral("FV/1"), "Pozycje te nie mają określonego identyfikatora produktu handlowego."},
        {"duplicate sequence numbers",
         [&](std::int64_t report, int) {
             // Adds a second position (on order id 77), then gives every position LpWniosku 5, so
             // the sequence numbers collide.
             addPosition(db.conn(), report, 77, "1.00");
             db.conn().execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set LpWniosku = 5"));
         },
         QStringLiteral("FV/1"),
         "Na wnioskach wchodzących do tego sprawozdania są zdublowane numery porządkowe.\r\nNie można zatwierdzić "
         "sprawozdania.\r\nProszę poprawić numery porządkowe na wnioskach i ponownie wygenerować sprawozdanie."},
        {"document number cancelled", [](std::int64_t, int) {}, std::nullopt,
         "Nie podano numeru dokumnetu finansowego.\r\nNie można zatwierdzić sprawozdania."},
        {"document number of blanks", [](std::int64_t, int) {}, QStringLiteral("   "),
         "Nie podano numeru dokumnetu finansowego.\r\nNie można zatwierdzić sprawozdania."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty tables, so a failure one case sets up can't carry into the
        // next.
        for (const char *table : {"T_RAPORTY", "T_RAPORTY_POZYCJE", "T_WNIOSKI", "T_WNIOSKI_POZYCJE", "T_UMOWA"})
            db.conn().execute(QStringLiteral("Delete From %1").arg(QLatin1String(table)));
        db.addUmowa(1, QStringLiteral("UM"), 2009);
        const int order = db.addOrder(QDateTime(QDate(2009, 3, 5), QTime(9, 0)), QStringLiteral("S"),
                                      QStringLiteral("Z"), {{"A1", "1.00", "1.00"}});
        // Every order starts modified at 03-06 08:00, the baseline that the "changed orders" case
        // moves forward.
        db.conn().execute(QStringLiteral("Update T_WNIOSKI Set DataModyfikacji = ?"),
                          {Value(QDateTime(QDate(2009, 3, 6), QTime(8, 0)))});
        const std::int64_t report = addReport(db.conn(), 2009, 3, "S", 0, 1);
        addPosition(db.conn(), report, order, "1.00");
        c.setup(report, order);
        const QString before = state();
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        // Every refusal is a warning answered with OK.
        s.expectMessage(c.text ? QString::fromUtf8(c.text) : kontrakt, ui::MsgOk, ui::MsgWarning);
        bool asked = false;
        // The prompt lambda records that it was called and returns the case's answer.
        EXPECT_FALSE(rozliczenieAkcje::Zatwierdz(
            row(report),
            [&] {
                asked = true;
                return c.nrDokFin;
            },
            s.pytania()));
        // Only the last check asks for the number.
        EXPECT_EQ(asked, QString::fromLatin1(c.name).startsWith(QLatin1String("document")));
        // A refusal at any check, the document-number check included, leaves the fingerprint
        // unchanged.
        EXPECT_EQ(state(), before);
    }

    // All checks passed: approved with the number, the list must be reloaded.
    db.conn().execute(QStringLiteral("Delete From T_RAPORTY_POZYCJE"));
    // Reuses the report, contract and order left by the last case, whose setup does nothing, now
    // without positions.
    const std::int64_t report = db.scalar(QStringLiteral("Select Id From T_RAPORTY")).toInt64().value_or(0);
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    // No message is expected. As the next check shows, the answer's surrounding blanks are dropped
    // before it is stored.
    EXPECT_TRUE(rozliczenieAkcje::Zatwierdz(
        row(report), [] { return std::optional<QString>(QStringLiteral(" FV/9 ")); }, s.pytania()));
    EXPECT_EQ(db.scalar(QStringLiteral("Select NrDokFin From T_RAPORTY")).toDisplayString(), "FV/9");
}

TEST_F(Actions, RegenerationChainAndTheStoredZUnderEleven)
{
    // Each case sets the settings, the month's stored parameter, and the report's status and
    // increment flag. messages lists the expected texts with the answers given; expectedPositions
    // is the position count after a regeneration.
    struct Case {
        const char *name;
        const char *typ;       // stored type of the report
        const char *paramGen;  // the month's stored parameter, nullptr none
        int settingsGenDwa, settingsGenOsob;
        int status, przyrost;
        bool later;
        std::vector<std::pair<const char *, int>> messages;  // part of the text, answer
        int expectedPositions;                                // -1: refused, nothing changes
    } cases[] = {
        {"later report", "S", "10", 1, 0, 0, 1, true,
         {{"Uwaga! Nie można przegenerować sprawozdania.\r\nDla wybranego sprawozdania została już wygenerowana korekta!",
           ui::MsgOk}},
         -1},
        {"parameter changed", "S", "10", 0, 1, 0, 1, false,
         {{"W wybranym okresie zostało już wygenerowane sprawozdanie wg innych ustawień", ui::MsgOk}}, -1},
        {"older format from 2008", "S", "10", 1, 0, 0, 0, false,
         {{"Nie można wykonać funkcji Regeneracji sprawozdania z roku 2008", ui::MsgOk}}, -1},
        {"approved, question answered No", "S", "10", 1, 0, 1, 1, false,
         {{"Wybrano funkcję regeneracji zatwierdzonego sprawozdania.", ui::MsgNo}}, -1},
        {"stored Z under 11 is rebuilt as NZ", "Z", "11", 1, 1, 0, 1, false, {}, 1},
        {"stored Z under 01 takes every confirmed request", "Z", "01", 0, 1, 0, 1, false, {}, 2},
        {"stored Z without a parameter", "Z", nullptr, 1, 1, 0, 1, false, {}, 2},
        {"approved, question answered Yes", "S", "10", 1, 0, 1, 1, false,
         {{"Wybrano funkcję regeneracji zatwierdzonego sprawozdania.", ui::MsgYes}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"T_RAPORTY", "T_RAPORTY_POZYCJE", "T_WNIOSKI", "T_WNIOSKI_POZYCJE",
                                  "T_UST_PARAM_GEN_SPR"})
            db.conn().execute(QStringLiteral("Delete From %1").arg(QLatin1String(table)));
        db.setSettings(Ustawienia{c.settingsGenDwa, c.settingsGenOsob, QDate(2008, 1, 1), 1});
        // The two orders differ in their first code, S and N. A stored "Z" rebuilt under "NZ"
        // keeps only the S order (1 position), while plain "Z" takes both (2), as typeCondition
        // builds them.
        db.addOrder(QDateTime(QDate(2009, 3, 5), QTime(9, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                    {{"A1", "1.00", "1.00"}});
        db.addOrder(QDateTime(QDate(2009, 3, 6), QTime(9, 0)), QStringLiteral("N"), QStringLiteral("Z"),
                    {{"A1", "2.00", "2.00"}});
        const std::int64_t report = addReport(db.conn(), 2009, 3, c.typ, c.status, c.przyrost);
        // A second report of the same month and type means a later report exists, which the first
        // case expects regeneration to refuse.
        if (c.later)
            addReport(db.conn(), 2009, 3, c.typ, 0, c.przyrost, 2);
        if (c.paramGen)
            db.conn().execute(QStringLiteral("Insert Into T_UST_PARAM_GEN_SPR (OkresRok, OkresNr, ParamGen) "
                                             "Values (2009, 3, ?)"),
                              {QString::fromLatin1(c.paramGen)});
        const QString before = state();
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        // Only the approved cases are asked the question, and only "Yes" goes on to regenerate.
        for (auto [part, answer] : c.messages)
            s.expectMessage(QString::fromUtf8(part), answer);
        db.tick(10);
        const bool reload = rozliczenieAkcje::Regeneruj(row(report), s.pytania());
        // Regeneruj returns true here exactly when it regenerated, meaning the list must be
        // reloaded.
        EXPECT_EQ(reload, c.expectedPositions >= 0);
        if (c.expectedPositions < 0) {
            EXPECT_EQ(state(), before);
            continue;
        }
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE Where RaportId = ?"), {report}),
                  c.expectedPositions);
        // The stored type stays as it was, "Z" included, even when the report was rebuilt under
        // the "NZ" rule.
        EXPECT_EQ(db.scalar(QStringLiteral("Select RozliczTyp From T_RAPORTY Where Id = ?"), {report}).toDisplayString(),
                  QLatin1String(c.typ));
        // NumerWysylki becomes 2 after regenerating an approved report and 1 after regenerating
        // one in preparation.
        EXPECT_EQ(db.scalar(QStringLiteral("Select NumerWysylki From T_RAPORTY Where Id = ?"), {report}).toInt64(),
                  c.status == 1 ? 2 : 1);
    }
}

TEST_F(Actions, RegenerationOfAReportGoneMeanwhileIsRefusedAndAsksForAReload)
{
    const std::int64_t report = addReport(db.conn(), 2009, 3, "", 0, 1);
    // Read before the delete, because row() needs the report to exist.
    const RaportWiersz r = row(report);
    db.conn().execute(QStringLiteral("Delete From T_RAPORTY"));
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    s.expectMessage(RozliczeniePersist::ZmienioneWMiedzyczasie(), ui::MsgOk, ui::MsgWarning);
    // Finding the report gone, the action warns and still returns true so the list is reloaded; it
    // recreates nothing.
    EXPECT_TRUE(rozliczenieAkcje::Regeneruj(r, s.pytania()));
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY")), 0);
}

TEST_F(Actions, DeletionAsksWithTheQuestionOfItsKind)
{
    struct Case {
        const char *name;
        int status, przyrost;
        bool serw;
        const char *question;
        int answer;
        bool deleted;
    } cases[] = {
        {"in preparation, No", 0, 1, false, "Czy usunąć wybrane rozliczenie?", ui::MsgNo, false},
        {"in preparation, Yes", 0, 1, true, "Czy usunąć wybrane rozliczenie?", ui::MsgYes, true},
        {"service deletion", 1, 1, true, "Wybrano funkcję serwisowego kasowania sprawozdań. \r\n", ui::MsgYes, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flag stays set for the whole case. With status 0 the ordinary question is asked even
        // when the flag is on; the service question comes only for an approved report.
        Global::gSerwKasSpr = c.serw;
        const std::int64_t report = addReport(db.conn(), 2009, 3, "S", c.status, c.przyrost);
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        // Deletion questions are asked with No as the default.
        s.expectMessage(QString::fromUtf8(c.question), c.answer, ui::MsgQuestionYesNoDefaultNo);
        EXPECT_EQ(rozliczenieAkcje::Usun(row(report), s.pytania()), c.deleted);
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY Where Id = ?"), {report}), c.deleted ? 0 : 1);
        // Cleared between cases, so each count sees only its own report.
        db.conn().execute(QStringLiteral("Delete From T_RAPORTY"));
    }
    // Refused by the rules: the reason, as information, and nothing deleted.
    Global::gSerwKasSpr = false;
    // With the flag off, an approved report is refused. This also leaves the global flag off when
    // the test ends.
    const std::int64_t report = addReport(db.conn(), 2009, 3, "S", 1, 1);
    testsupport::Scripted s(testsupport::Scripted::PassedIn);
    s.expectMessage(QStringLiteral("Nie można usunąć sprawozdania QRTEK, które zostało już zatwierdzone."), ui::MsgOk,
                    ui::MsgInformation);
    EXPECT_FALSE(rozliczenieAkcje::Usun(row(report), s.pytania()));
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY")), 1);
}

}  // namespace
