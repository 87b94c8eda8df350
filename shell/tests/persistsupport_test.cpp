/*
 * Tests PersistSupport, the helpers that persist code uses around Global::gDBConnection. These
 * cover converting text and numbers into and out of Value, and the guarded wrappers that turn a
 * thrown exception into false with a logged location and a user message. They also cover looking
 * up the acting user and cutting timestamps to whole seconds. Each test gets a temporary home
 * folder, and the fixture reads that folder's Error.Log. TearDown resets the global connection and
 * the acting-user source so no test sees another's.
 */
#include "platform/core/reasons.h"
#include "shell/functions_util.h"
#include "shell/global.h"
#include "shell/persistsupport.h"
#include "testsupport/tempdatafolder.h"
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

class PersistSupportTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Global::gDBConnection.reset();
        // With an empty source, actingUser falls back to the system user, as the last test of this
        // suite checks.
        PersistSupport::setActingUserSource({});
    }

    QByteArray errorLog() const
    {
        QFile f(home.file(QStringLiteral("Error.Log")));
        // A log that was never written reads as empty, which the success case relies on.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    testsupport::TempDataFolder home;
};

TEST_F(PersistSupportTest, TextIsTrimmedAndAnOverlongOneIsRefusedNotCut)
{
    struct Case {
        QString in;
        bool nullWhenEmpty;
        Value expected;
    };
    // text trims first and then checks the width of 5. An empty trimmed text becomes NULL only
    // when nullWhenEmpty is set; otherwise it stays an empty string.
    const Case cases[] = {
        {QStringLiteral("  abc  "), true, Value(QStringLiteral("abc"))},
        {QStringLiteral("   abcde "), false, Value(QStringLiteral("abcde"))},  // the width counts the trimmed text
        {QStringLiteral("   "), true, Value::null()},
        {QString(), false, Value(QString())},
    };
    for (const Case &c : cases) {
        const Value v = PersistSupport::text(c.in, 5, "@Pole", c.nullWhenEmpty);
        EXPECT_EQ(v, c.expected) << c.in.toStdString();
        // Checked apart from equality so that NULL and an empty text are told apart.
        EXPECT_EQ(v.isNothing(), c.expected.isNothing()) << c.in.toStdString();
    }
    try {
        // "abcdef" is 6 characters against a width of 5, so text must throw a db::Error naming the
        // parameter and the width instead of cutting the text.
        PersistSupport::text(QStringLiteral("abcdef"), 5, "@Pole", false);
        ADD_FAILURE() << "an overlong text was taken";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Wartość parametru @Pole jest dłuższa niż 5 znaków."));
    }
}

TEST_F(PersistSupportTest, GuardLogsTheFailureAndBuildsTheMessage)
{
    QString msg = QStringLiteral("stary");
    // The lambda is the work to do; guarded returns true when it throws nothing.
    EXPECT_TRUE(PersistSupport::guarded(QStringLiteral("Wlasciciel"), "Zapis", QStringLiteral("Zdanie!"), msg, [] {}));
    EXPECT_EQ(msg, QStringLiteral("stary")) << "a success leaves the message alone";
    EXPECT_TRUE(errorLog().isEmpty());

    EXPECT_FALSE(PersistSupport::guarded(QStringLiteral("Wlasciciel"), "Zapis", QStringLiteral("Zdanie!"), msg,
                                         [] { throw db::Error(QStringLiteral("powód")); }));
    // The sentence, a newline, and then the reason in square brackets.
    EXPECT_EQ(msg, QStringLiteral("Zdanie!\n[powód]"));
    EXPECT_TRUE(errorLog().contains("Wlasciciel.Zapis"));
    EXPECT_TRUE(errorLog().contains("powód"));

    // Without a sentence the reason stands alone; any exception counts, and one that is no
    // reasons::Failure is told by the generic reason, its own words in the log only.
    EXPECT_FALSE(PersistSupport::guarded(QStringLiteral("Wlasciciel"), "Odczyt", QString(), msg,
                                         [] { throw std::runtime_error("inny"); }));
    // With no sentence, msg is the bare reason.
    EXPECT_EQ(msg, reasons::unexpected());
    EXPECT_TRUE(errorLog().contains("Wlasciciel.Odczyt"));
    EXPECT_TRUE(errorLog().contains("inny"));
}

// Another program writing the same database for longer than the wait for it: the save
// fails with the reason in Polish, and SQLite's own words go to the log only.
TEST_F(PersistSupportTest, ADatabaseHeldByAnotherWriterGivesThePolishReason)
{
    const QString path = home.file(QStringLiteral("baza.mdb"));
    const QString key = QStringLiteral("klucz");
    // This connection creates the file and the table. The second connection below opens the same
    // file with the same key.
    Global::gDBConnection = db::Connection::open(path, key, true);
    Global::gDBConnection->exec(QStringLiteral("CREATE TABLE T (n INTEGER)"));
    // The same wait as the program's, only shorter.
    sqlite3_busy_timeout(Global::gDBConnection->handle(), 50);
    const auto other = db::Connection::open(path, key);
    // The other connection's open transaction, with an uncommitted insert, holds the write lock.
    // The insert through gDBConnection waits 50 ms for it and then fails as busy.
    db::Transaction held(*other);
    other->execute(QStringLiteral("INSERT INTO T VALUES (1)"));

    QString msg;
    EXPECT_FALSE(PersistSupport::guarded(QStringLiteral("Wlasciciel"), "Zapis", QStringLiteral("Zdanie!"), msg, [] {
        PersistSupport::connection().execute(QStringLiteral("INSERT INTO T VALUES (2)"));
    }));

    // The busy error maps to a Polish reason, while SQLite's "database is locked" stays in the
    // log.
    EXPECT_EQ(msg, QStringLiteral("Zdanie!\n[baza danych jest zajęta przez inny program; spróbuj ponownie za chwilę]"));
    EXPECT_TRUE(errorLog().contains("Wlasciciel.Zapis"));
    EXPECT_TRUE(errorLog().contains("database is locked"));
    held.rollback();
    // After the rollback, no row is stored: the other insert was undone and this one never took
    // effect.
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T")).integer(), 0);
}

TEST_F(PersistSupportTest, NoConnectionIsAnError)
{
    QString msg;
    // connection() with no global connection throws, and guarded reports it with this text alone
    // because no sentence is given.
    EXPECT_FALSE(PersistSupport::guarded(QStringLiteral("W"), "Op", QString(), msg,
                                         [] { PersistSupport::connection(); }));
    EXPECT_EQ(msg, QStringLiteral("Brak połączenia z bazą danych."));
}

TEST_F(PersistSupportTest, ActingUserIsTheOneTheSourceNamesElseTheSystemUser)
{
    const QString system = Functions::GetWindowsUserName();
    const struct {
        const char *what;
        PersistSupport::ActingUserSource source;
        QString expected;
    } cases[] = {
        {"no source", {}, system},
        {"nobody logged in", [] { return std::optional<QString>(); }, system},
        {"logged in", [] { return std::optional<QString>(QStringLiteral("NOWAK")); }, QStringLiteral("NOWAK")},
    };
    for (const auto &c : cases) {
        PersistSupport::setActingUserSource(c.source);
        EXPECT_EQ(PersistSupport::actingUser(), c.expected) << c.what;
    }
}

TEST_F(PersistSupportTest, NowHasNoFractionOfASecondAndNumbersReadAsZeroWhenNone)
{
    // now() has no milliseconds. toSecond drops the 999 ms instead of rounding up to 14:07:10.
    EXPECT_EQ(PersistSupport::now().time().msec(), 0);
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9, 999));
    EXPECT_EQ(PersistSupport::toSecond(at), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // NULL and text that is not a number both read as a zero Decimal.
    EXPECT_EQ(PersistSupport::number(Value::null()), Decimal());
    EXPECT_EQ(PersistSupport::number(Value(QStringLiteral("x"))), Decimal());
    EXPECT_EQ(PersistSupport::number(Value(42)), Decimal(42));
}

}  // namespace

namespace {

TEST_F(PersistSupportTest, MoneyReadsAmountsToFourDecimalsAndRefusesAnOverflow)
{
    struct Case {
        Value in;
        std::int64_t raw;  // ten-thousandths
    };
    // raw counts ten-thousandths, so "12,34" with a comma as the decimal sign gives 123400.
    // 0.00005 and 0.00015 lie halfway between steps and round to the even neighbour, 0 and 2. The
    // integer 7 gives 70000.
    const Case cases[] = {
        {Value::null(), 0},
        {Value(QStringLiteral("brak")), 0},
        {Value(QStringLiteral("12,34")), 123400},
        {Value(QStringLiteral("0,00005")), 0},       // half to even, down
        {Value(QStringLiteral("0,00015")), 2},       // half to even, up
        {Value(Currency::fromRaw(-98765)), -98765},  // an amount stays as it is
        {Value(7), 70000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PersistSupport::money(c.in).raw(), c.raw) << c.in.toDisplayString().toStdString();

    // Far beyond the money range: refused, never read as 0.
    QString msg;
    // An amount far past the range must throw an overflow, which the guard reports, instead of
    // being read as 0.
    EXPECT_FALSE(PersistSupport::guarded(QStringLiteral("Kwoty"), "Odczyt", QString(), msg, [] {
        PersistSupport::money(Value(QStringLiteral("1000000000000000000000")));
    }));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Przepełnienie"))) << msg.toStdString();
}

TEST_F(PersistSupportTest, CheckGuardGivesTheAnswerOrFalseWithTheLoggedReason)
{
    QString msg;
    // guardedCheck passes the lambda's answer through unchanged.
    EXPECT_TRUE(PersistSupport::guardedCheck(QStringLiteral("W"), "Szukaj", QStringLiteral("Zdanie!"), msg,
                                             [] { return true; }));
    EXPECT_FALSE(PersistSupport::guardedCheck(QStringLiteral("W"), "Szukaj", QStringLiteral("Zdanie!"), msg,
                                              [] { return false; }));
    // msg was never set, so this checks that a false answer did not fill it.
    EXPECT_TRUE(msg.isEmpty()) << "a plain 'no' is no failure";

    // Whatever is thrown, also what is not a std::exception, is logged and reported.
    EXPECT_FALSE(PersistSupport::guardedCheck(QStringLiteral("W"), "Rzut", QStringLiteral("Zdanie!"), msg,
                                              []() -> bool { throw 42; }));
    EXPECT_EQ(msg, QStringLiteral("Zdanie!\n[") + reasons::unexpected() + QLatin1Char(']'));
    // The logged location has a prefix before the owner and the operation.
    EXPECT_TRUE(errorLog().contains("Duzedaviva.W.Rzut"));
    // loggedCheck has no message parameter; on a throw it only logs and returns false.
    EXPECT_FALSE(PersistSupport::loggedCheck(QStringLiteral("W"), "Cicho",
                                             []() -> bool { throw std::runtime_error("x"); }));
    EXPECT_TRUE(errorLog().contains("Duzedaviva.W.Cicho"));
}

}  // namespace
