// Which document a creation means: the numbering of a month and type, the refusal while
// a document is in preparation, the correction question and a failed numbering query.
#include "platform/pytania/pytania.h"
#include "settlements/rozliczenie.h"
#include "settlements/rozliczeniepersist.h"
#include "settlements/tests/raportdb.h"
#include "shell/global.h"
#include "testsupport/scripted.h"
#include <functional>
#include <gtest/gtest.h>
#include <utility>

using namespace raporttest;

namespace {

// A report to seed: type, document number, kind and status, where 0 means in preparation and 1
// approved.
struct Istniejacy {
    const char *typ;
    int numer;
    const char *rodzaj;
    int status;
};

class Numbering : public ::testing::Test {
protected:
    RaportDb db;
    // Asked where no question is expected: any question fails the test.
    testsupport::Scripted nikt{testsupport::Scripted::PassedIn};

    // Inserts a 2009 report with the month stored as text, IsRozliczPrzyrost 1 and no positions.
    // It returns the rowid so a case can name the report it expects back.
    std::int64_t addReport(const Istniejacy &r, int miesiac = 3)
    {
        db.conn().execute(QStringLiteral("Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, "
                                         "NumerDokumentu, RodzajWysylki, Status, IsRozliczPrzyrost) "
                                         "Values ('2009', 'M', ?, ?, ?, ?, ?, 1)"),
                          {QString::number(miesiac), QString::fromLatin1(r.typ), r.numer, QString::fromLatin1(r.rodzaj),
                           r.status});
        return db.conn().lastInsertRowId();
    }
};

// SprawdzRozliczenie returns false only when the month and type have no document at all. It
// proposes kind S for a first document and K for a correction. A document in preparation is named
// through id and keeps its own number.
TEST_F(Numbering, DecidesByTheDocumentsOfTheMonthAndType)
{
    struct Case {
        const char *name;
        std::vector<Istniejacy> existing;
        const char *typ;
        int inPreparation;  // index into existing, -1 none
        // For approved documents only, the number is one past those counted: three approved give
        // 4, while one approved and one in preparation give the latter's 2.
        const char *nr;
        const char *rodzaj;
        bool answer;
    } cases[] = {
        {"no document", {}, "S", -1, "1", "S", false},
        {"one approved", {{"S", 1, "S", 1}}, "S", -1, "2", "K", true},
        {"one in preparation", {{"S", 1, "S", 0}}, "S", 0, "1", "S", true},
        {"three approved", {{"S", 1, "S", 1}, {"S", 2, "K", 1}, {"S", 3, "K", 1}}, "S", -1, "4", "K", true},
        {"approved and one in preparation", {{"S", 1, "S", 1}, {"S", 2, "K", 0}}, "S", 1, "2", "K", true},
        {"other type does not count", {{"N", 1, "S", 1}}, "S", -1, "1", "S", false},
        {"untyped month counts every type", {{"N", 1, "S", 1}, {"K", 1, "S", 1}}, "", -1, "3", "K", true},
        {"NZ counts the Z documents", {{"Z", 1, "S", 1}, {"K", 1, "S", 1}}, "NZ", -1, "2", "K", true},
        {"Z counts NZ documents", {{"Z", 1, "S", 1}}, "Z", -1, "2", "K", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table.
        db.conn().execute(QStringLiteral("Delete From T_RAPORTY"));
        std::vector<std::int64_t> ids;
        for (const Istniejacy &r : c.existing)
            ids.push_back(addReport(r));
        // An April document in preparation, numbered 9, of the case's type. Counting it would
        // raise the number or fill id.
        addReport({c.typ, 9, "K", 0}, 4);  // another month never counts
        std::int64_t id = 0;
        // Set to "x" so a call that left them untouched fails the comparisons.
        QString nr = QStringLiteral("x"), rodzaj = QStringLiteral("x"), msg;
        EXPECT_EQ(RozliczeniePersist().SprawdzRozliczenie(2009, 3, QString::fromLatin1(c.typ), id, nr, rodzaj, msg),
                  c.answer);
        EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
        // id stays 0 unless a document is in preparation; then it holds that document's rowid.
        EXPECT_EQ(id, c.inPreparation < 0 ? 0 : ids[size_t(c.inPreparation)]);
        EXPECT_EQ(nr, QLatin1String(c.nr));
        EXPECT_EQ(rodzaj, QLatin1String(c.rodzaj));
    }
}

// A given id keeps its document's own number and kind even once approved: 3 and K here, not 4. An
// id with no row fails with ZmienioneWMiedzyczasie and leaves id as passed.
TEST_F(Numbering, GivenDocumentKeepsItsNumberAndAGoneOneIsRefused)
{
    const std::int64_t id = addReport({"S", 3, "K", 1});
    std::int64_t asked = id;
    QString nr, rodzaj, msg;
    EXPECT_TRUE(RozliczeniePersist().SprawdzRozliczenie(2009, 3, QStringLiteral("S"), asked, nr, rodzaj, msg));
    EXPECT_EQ(nr, "3");
    EXPECT_EQ(rodzaj, "K");

    asked = id + 100;
    EXPECT_FALSE(RozliczeniePersist().SprawdzRozliczenie(2009, 3, QStringLiteral("S"), asked, nr, rodzaj, msg));
    EXPECT_EQ(msg, RozliczeniePersist::ZmienioneWMiedzyczasie());
    EXPECT_EQ(asked, id + 100);
}

// A failing numbering read must stop creation before any write, both for a new document and for
// one named by id.
TEST_F(Numbering, FailedQueryStopsCreationAndWritesNothing)
{
    // A report in preparation numbered 2 and a ParamGen of "10" for March: the state that must
    // survive.
    const std::int64_t id = addReport({"S", 2, "K", 0});
    db.conn().execute(QStringLiteral("Insert Into T_UST_PARAM_GEN_SPR (OkresRok, OkresNr, ParamGen) Values (2009, 3, '10')"));
    // The numbering reads a column the table no longer has; every write would succeed.
    db.conn().exec(QStringLiteral("Create Temp View T_RAPORTY As Select Id, OkresRok, OkresNumer, RozliczTyp "
                                  "From main.T_RAPORTY"));
    for (std::int64_t asked : {std::int64_t(0), id}) {
        SCOPED_TRACE(asked);
        std::uint8_t status = 0;
        QString msg;
        EXPECT_FALSE(rozliczenie::UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("S"),
                                                    QStringLiteral("10"), asked, status, msg, nikt.pytania()));
        // The access-error text is followed by a newline and "[".
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas dostępu do rozliczeń!\n["))) << msg.toStdString();
    }
    // Drops the view so the checks below read the real table.
    db.conn().exec(QStringLiteral("Drop View temp.T_RAPORTY"));
    // Nothing changed: one report, still numbered 2, no positions, and ParamGen still "10".
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("Select NumerDokumentu From T_RAPORTY Where Id = ?"), {id}).toInt64(), 2);
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE")), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("Select ParamGen From T_UST_PARAM_GEN_SPR")).toDisplayString(), "10");
}

// rozliczenie::UtworzRozliczenie applies the rules before the persist layer writes. A first
// document needs no question, a document in preparation blocks another, and a correction needs the
// user's Yes.
TEST_F(Numbering, CreationRulesBeforeWriting)
{
    db.addOrder(QDateTime(QDate(2009, 3, 5), QTime(9, 0)), QStringLiteral("S"), QStringLiteral("Z"), {{"A1", "10.00", "9.00"}});
    const QDate od(2009, 3, 1), doDnia(2009, 3, 31);
    std::uint8_t status = 0;
    QString msg;

    std::int64_t id = 0;
    // No document exists yet, so nikt must see no question.
    ASSERT_TRUE(rozliczenie::UtworzRozliczenie(od, doDnia, QStringLiteral("S"), QStringLiteral("10"), id, status, msg,
                                               nikt.pytania()))
        << msg.toStdString();
    const std::int64_t first = id;

    // While it is in preparation a new one is refused and named.
    id = 0;
    // Refused, with id set to the document that blocks it.
    EXPECT_FALSE(rozliczenie::UtworzRozliczenie(od, doDnia, QStringLiteral("S"), QStringLiteral("10"), id, status, msg,
                                                nikt.pytania()));
    EXPECT_EQ(id, first);
    EXPECT_EQ(msg, QStringLiteral("W miesiącu: 3 jest niezatwierdzone rozliczenie.\r\n"
                                  "Aby wygenerować nową korektę, należy najpierw zatwierdzić poprzednie rozliczenie.\r\n"
                                  "Aby ponownie wygenerować poprzednie sprawozdanie, należy wybrać funkcję Regeneruj"));

    // Approving the first document turns the next creation into a correction, which asks first.
    db.conn().execute(QStringLiteral("Update T_RAPORTY Set Status = 1"));
    {
        // A correction is asked for; No writes nothing and leaves msg empty.
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        s.expectMessage(QStringLiteral("Wybrano funkcję generacji korekty do sprawozdania."), ui::MsgNo,
                        ui::MsgQuestionYesNo);
        id = 0;
        // Set to "stale" to show that answering No clears msg.
        msg = QStringLiteral("stale");
        EXPECT_FALSE(rozliczenie::UtworzRozliczenie(od, doDnia, QStringLiteral("S"), QStringLiteral("10"), id, status,
                                                    msg, s.pytania()));
        EXPECT_TRUE(msg.isEmpty());
        // The sentence on the newer format is there only from its start date on.
        EXPECT_FALSE(s.messages().at(0).prompt.contains(QStringLiteral("komplet wygenerowanych")));
    }
    // The No wrote nothing; only the first report exists.
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY")), 1);

    // Settings dated 2008-01-01, before March 2009. From here the question includes the sentence
    // on generated XML reports.
    db.setSettings(Ustawienia{1, 0, QDate(2008, 1, 1), 1});
    {
        testsupport::Scripted s(testsupport::Scripted::PassedIn);
        s.expectMessage(QStringLiteral("komplet wygenerowanych sprawozdań XML"), ui::MsgYes, ui::MsgQuestionYesNo);
        id = 0;
        ASSERT_TRUE(rozliczenie::UtworzRozliczenie(od, doDnia, QStringLiteral("S"), QStringLiteral("10"), id, status,
                                                   msg, s.pytania()))
            << msg.toStdString();
    }
    // The Yes produced correction number 2 of kind K.
    EXPECT_EQ(db.scalar(QStringLiteral("Select NumerDokumentu || RodzajWysylki From T_RAPORTY Where Id = ?"), {id})
                  .toDisplayString(),
              "2K");
}

// Without a contract for the year, Umowa takes the settings' NumerUmowy. With one, it takes the
// contract's code cut to 24 characters. T_USTAWIENIA itself is never changed.
TEST_F(Numbering, ContractCodeReplacesTheSettingsNumberForTheReportOnly)
{
    const QDate od(2009, 3, 1), doDnia(2009, 3, 31);
    std::uint8_t status = 0;
    QString msg;
    std::int64_t id = 0;
    ASSERT_TRUE(
        rozliczenie::UtworzRozliczenie(od, doDnia, QString(), QStringLiteral("00"), id, status, msg, nikt.pytania()));
    EXPECT_EQ(db.scalar(QStringLiteral("Select Umowa From T_RAPORTY Where Id = ?"), {id}).toDisplayString(),
              "UM-USTAWIENIA");
    // Removing the first report makes the next creation a first document again, with no question.
    db.conn().execute(QStringLiteral("Delete From T_RAPORTY"));
    db.addUmowa(5, QStringLiteral("KOD-UMOWY-2009-ZBYT-DLUGI-TEKST"), 2009);
    id = 0;
    ASSERT_TRUE(
        rozliczenie::UtworzRozliczenie(od, doDnia, QString(), QStringLiteral("00"), id, status, msg, nikt.pytania()));
    EXPECT_EQ(db.scalar(QStringLiteral("Select Umowa From T_RAPORTY Where Id = ?"), {id}).toDisplayString(),
              "KOD-UMOWY-2009-ZBYT-DLUG");
    EXPECT_EQ(db.scalar(QStringLiteral("Select NumerUmowy From T_USTAWIENIA")).toDisplayString(), "UM-USTAWIENIA");
}

// Answers the correction question Yes, once, after letting `meanwhile` (when given) run:
// what another connection does while this one's user reads the question.
ui::Pytania answeredMeanwhile(std::function<void()> meanwhile)
{
    ui::Pytania p;
    // The lambda owns meanwhile and an asked flag. std::exchange returns the old flag and sets it,
    // so only the first correction prompt runs meanwhile and answers Yes.
    p.komunikat = [meanwhile = std::move(meanwhile), asked = false](const QString &prompt, ui::MsgStyle) mutable {
        if (prompt.startsWith(QStringLiteral("Wybrano funkcję generacji korekty do sprawozdania."))
            && !std::exchange(asked, true)) {
            if (meanwhile)
                meanwhile();
            return int(ui::MsgYes);
        }
        // Any other prompt, or the correction prompt a second time, fails the test and answers No.
        ADD_FAILURE() << "unexpected message: " << prompt.toStdString();
        return int(ui::MsgNo);
    };
    return p;
}

TEST_F(Numbering, TwoConnectionsCreatingOneMonthMakeOneDocumentOfEachNumber)
{
    // Both connections find document 1 approved and work out correction 2. While the first
    // one's user answers the correction question, the second connection writes it: the
    // first must then write nothing, whatever became of the other's document. Once the
    // first has read the month again inside its transaction, the other's write waits for
    // it (here it gives up at once), and then finds correction 2 there.
    struct Case {
        const char *name;
        bool approved;     // the other connection approved its correction at once
        bool afterReRead;  // the other writes after the first read the month again
    } cases[] = {
        {"the other's correction in preparation", false, false},
        {"the other's correction approved", true, false},
        {"the other writing after the month is read again", false, true},
    };
    db.addOrder(QDateTime(QDate(2009, 3, 5), QTime(9, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                {{"A1", "10.00", "9.00"}});
    // first is the global connection that creation runs on; second is a separate connection to the
    // same database.
    const std::shared_ptr<db::Connection> first = Global::gDBConnection;
    const std::shared_ptr<db::Connection> second = db.db().open();
    // With a zero busy timeout, a write on second fails at once while first holds the lock instead
    // of waiting.
    second->exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    // Restores the global connection however the test ends, since the helpers below switch it.
    struct Back {
        std::shared_ptr<db::Connection> conn;
        ~Back() { Global::gDBConnection = conn; }
    } back{first};
    // Clears the numbering hook on leaving, so later tests run without it.
    struct NoHook {
        ~NoHook() { RozliczeniePersist::setPoOdczycieNumeru(nullptr); }
    } noHook;
    const QDate od(2009, 3, 1), doDnia(2009, 3, 31);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the approved document 1 alone, with no positions.
        db.conn().execute(QStringLiteral("Delete From T_RAPORTY"));
        db.conn().execute(QStringLiteral("Delete From T_RAPORTY_POZYCJE"));
        addReport({"S", 1, "S", 1});
        // Writes correction 2 of kind K on second, straight through the persist layer with no
        // question. It optionally approves the correction, then switches the global connection
        // back.
        const std::function<void()> otherWrites = [&] {
            Global::gDBConnection = second;
            std::int64_t id = 0;
            QString msg;
            EXPECT_TRUE(RozliczeniePersist().UtworzRozliczenie(od, doDnia, QStringLiteral("S"), QStringLiteral("10"),
                                                               id, QStringLiteral("2"), QStringLiteral("K"),
                                                               NaglowekRozliczenia(), 0, 0, msg))
                << msg.toStdString();
            if (c.approved)
                second->execute(QStringLiteral("Update T_RAPORTY Set Status = 1 Where Id = ?"), {id});
            Global::gDBConnection = first;
        };
        // The other connection creates the same correction through the same check.
        const auto otherCreates = [&](QString &msg) {
            Global::gDBConnection = second;
            // The hook is cleared during this call and restored afterwards, so second's own
            // numbering read does not run it again.
            const auto hook = RozliczeniePersist::setPoOdczycieNumeru(nullptr);
            std::int64_t id = 0;
            const bool created =
                RozliczeniePersist().UtworzNoweRozliczenie(od, doDnia, QStringLiteral("S"), QStringLiteral("10"), id,
                                                           QStringLiteral("2"), QStringLiteral("K"),
                                                           NaglowekRozliczenia(), 0, msg);
            RozliczeniePersist::setPoOdczycieNumeru(hook);
            Global::gDBConnection = first;
            return created;
        };
        // Drops any hook a previous case left.
        RozliczeniePersist::setPoOdczycieNumeru(nullptr);
        if (c.afterReRead) {
            // Runs right after first has read the number inside its transaction; second's attempt
            // must fail there.
            RozliczeniePersist::setPoOdczycieNumeru([&] {
                QString msg;
                EXPECT_FALSE(otherCreates(msg)) << "the other connection wrote while the first one's "
                                                   "transaction held the month";
            });
        }
        // In the re-read case the question only answers Yes; otherwise answering it first runs
        // otherWrites.
        const ui::Pytania pytania = answeredMeanwhile(c.afterReRead ? nullptr : otherWrites);
        std::int64_t id = 0;
        std::uint8_t status = 0;
        QString msg;
        const bool created = rozliczenie::UtworzRozliczenie(od, doDnia, QStringLiteral("S"), QStringLiteral("10"), id,
                                                            status, msg, pytania);
        // Once first has committed, second finds correction 2 present and is refused.
        if (c.afterReRead) {
            EXPECT_TRUE(created) << msg.toStdString();
            QString otherMsg;
            EXPECT_FALSE(otherCreates(otherMsg));
            EXPECT_EQ(otherMsg, RozliczeniePersist::ZmienioneWMiedzyczasie());
        } else {
            EXPECT_FALSE(created);
            EXPECT_EQ(msg, RozliczeniePersist::ZmienioneWMiedzyczasie());
        }
        // Either way, the month holds approved document 1 and one correction 2. The single order's
        // position belongs to whichever correction was written.
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY")), 2);
        EXPECT_EQ(db.count(QStringLiteral("Select Count(Distinct NumerDokumentu) From T_RAPORTY")), 2);
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE")), 1);
    }
}

}  // namespace
