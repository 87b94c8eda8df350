/*
 * Tests how klucz picks the current encryption key from LIB_CRYPT_CONFIG rows and how it stamps
 * that key's installation date. Each test starts with the key table emptied and inserts rows
 * through add. It then calls GetCurrentKey or SetDataInst4CurrentKey and checks the output
 * pointer, the row's DataInstal or the error text. The parameterised cases fix the choice rule:
 * only rows whose DataOd is not after now count, the highest Wersja among them wins, and a tie
 * goes to the latest DataOd.
 */
#include "settings/klucz.h"
#include "settings/tests/settingsdb.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

using settingstest::BranchDb;

// One key row: version, key id and start date, which may be null.
struct KeyRow {
    int wersja;
    int keyId;
    Value dataOd;
};

QDateTime now() { return QDateTime::currentDateTime(); }
// Midnight at the start of today, a start the choice must already count as in force.
QDateTime todayAt(int h) { return QDateTime(QDate::currentDate(), QTime(h, 0)); }

class KluczTest : public ::testing::Test {
public:
    // The migrated database holds key rows of its own, so emptying the table lets each test see
    // only the rows it adds.
    KluczTest() { db.conn().execute(QStringLiteral("DELETE FROM LIB_CRYPT_CONFIG")); }
    void add(const KeyRow &r, const Value &dataInstal = Value::null())
    {
        // The three binary values are derived from the key id, and P is padded with spaces so a
        // read can be checked for trimming: id 123456 stores " P123456 ".
        db.conn().execute(QStringLiteral("INSERT INTO LIB_CRYPT_CONFIG (Wersja, KeyID, Binary_Value_P, Binary_Value_S, "
                                         "Binary_Value_R, DataOd, DataInstal) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {Value(r.wersja), Value(Decimal(r.keyId)), Value(QStringLiteral(" P%1 ").arg(r.keyId)),
                           Value(QStringLiteral("S%1").arg(r.keyId)), Value(QStringLiteral("R%1").arg(r.keyId)), r.dataOd,
                           dataInstal});
    }
    // DataInstal as stored; null while the row was never stamped.
    Value installed(int keyId)
    {
        return db.conn().scalar(QStringLiteral("SELECT DataInstal FROM LIB_CRYPT_CONFIG WHERE KeyID = ?"),
                                {Value(Decimal(keyId))});
    }

    BranchDb db;
    QString msg;
};

TEST_F(KluczTest, NoCurrentRecordLeavesTheCallersRecordAlone)
{
    // Neither row qualifies: one starts an hour from now and the other has no start date.
    add({2, 20, Value(now().addSecs(3600))});
    add({3, 30, Value::null()});
    // With no current key a null pointer stays null, a caller's own object keeps its values
    // (wersja 99), and stamping still succeeds but writes nothing.
    std::shared_ptr<kluczProps> none;
    ASSERT_TRUE(klucz::GetCurrentKey(none, msg)) << msg.toStdString();
    EXPECT_FALSE(none);
    auto mine = std::make_shared<kluczProps>();
    mine->setwersja(99);
    ASSERT_TRUE(klucz::GetCurrentKey(mine, msg));
    EXPECT_EQ(mine->wersja(), 99);
    ASSERT_TRUE(klucz::SetDataInst4CurrentKey(msg));
    EXPECT_TRUE(installed(20).isNull());
    EXPECT_TRUE(installed(30).isNull());
}

struct ChoiceCase {
    const char *name;
    std::vector<KeyRow> rows;
    int keyId;  // of the current record
};

// Lets gtest print a failing case by its name.
std::ostream &operator<<(std::ostream &os, const ChoiceCase &c) { return os << c.name; }

class CurrentKeyChoice : public KluczTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(CurrentKeyChoice, HighestVersionInForceThenLatestStart)
{
    for (const KeyRow &r : GetParam().rows)
        add(r);
    std::shared_ptr<kluczProps> key;
    ASSERT_TRUE(klucz::GetCurrentKey(key, msg)) << msg.toStdString();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->KeyId(), Decimal(GetParam().keyId));
}

// Traced: in HigherVersionWinsOverLaterStart, version 2 started a year ago beats version 1 started
// yesterday, so key 20 is current; in SameVersionLatestStartWins the two version-2 rows tie and
// the March 2020 start beats January.
const ChoiceCase kChoiceCases[] = {
    {"NextVersionNotYetInForce", {{1, 10, Value(now().addYears(-1))}, {2, 20, Value(now().addDays(1))}}, 10},
    {"HigherVersionWinsOverLaterStart", {{1, 10, Value(now().addDays(-1))}, {2, 20, Value(now().addYears(-1))}}, 20},
    {"SameVersionLatestStartWins",
     {{2, 10, Value(QDateTime(QDate(2020, 1, 1), QTime(0, 0)))}, {2, 20, Value(QDateTime(QDate(2020, 3, 1), QTime(0, 0)))},
      {1, 30, Value(now().addDays(-1))}},
     20},
    {"TodayAtMidnightIsInForce", {{1, 10, Value(now().addYears(-1))}, {2, 20, Value(todayAt(0))}}, 20},
    {"LaterTodayIsNotYetInForce", {{1, 10, Value(now().addYears(-1))}, {2, 20, Value(now().addSecs(3600))}}, 10},
    {"NoStartDateNeverQualifies", {{5, 50, Value::null()}, {1, 10, Value(now().addYears(-1))}}, 10},
};

// Each instance is named after its case, so a failure shows which rule broke.
INSTANTIATE_TEST_SUITE_P(Rows, CurrentKeyChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(KluczTest, CurrentRecordCarriesItsKeyRingUnchanged)
{
    const QDateTime start(QDate(2005, 11, 1), QTime(0, 0));
    add({4, 123456, Value(start)});
    auto key = std::make_shared<kluczProps>();
    ASSERT_TRUE(klucz::GetCurrentKey(key, msg));
    EXPECT_EQ(key->wersja(), 4);
    EXPECT_EQ(key->KeyId(), Decimal(123456));
    EXPECT_EQ(key->Binary_Value_P(), "P123456");  // read through NzStr: trimmed
    EXPECT_EQ(key->Binary_Value_S(), "S123456");
    EXPECT_EQ(key->Binary_Value_R(), "R123456");
    EXPECT_EQ(key->DataOd(), start);
    // The row's DataInstal is null, so the property holds no value at all rather than a default
    // date.
    EXPECT_FALSE(key->DataInstal().has_value());
}

TEST_F(KluczTest, InstallationDateIsStampedOnceOnTheCurrentRecord)
{
    // Both rows are in force and version 2 is current, so only key 20 gets today's date.
    add({1, 10, Value(now().addYears(-2))});
    add({2, 20, Value(now().addYears(-1))});
    ASSERT_TRUE(klucz::SetDataInst4CurrentKey(msg)) << msg.toStdString();
    EXPECT_EQ(installed(20), Value(QDate::currentDate()));
    EXPECT_TRUE(installed(10).isNull());

    const Value earlier(QDate(2020, 5, 5));
    // An earlier date set by hand shows that a second call leaves an existing stamp as it is.
    db.conn().execute(QStringLiteral("UPDATE LIB_CRYPT_CONFIG SET DataInstal = ? WHERE KeyID = ?"), {earlier, Value(Decimal(20))});
    ASSERT_TRUE(klucz::SetDataInst4CurrentKey(msg));
    EXPECT_EQ(installed(20), earlier);
    std::shared_ptr<kluczProps> key;
    ASSERT_TRUE(klucz::GetCurrentKey(key, msg));
    // A date-only stamp reads back as a datetime at midnight.
    EXPECT_EQ(key->DataInstal(), QDateTime(QDate(2020, 5, 5), QTime(0, 0)));
}

TEST_F(KluczTest, MissingKeyTableIsReportedWithTheReason)
{
    // Without the table both calls fail, the key stays null, and each message starts with its own
    // fixed text followed by the reason in brackets.
    db.conn().exec(QStringLiteral("DROP TABLE LIB_CRYPT_CONFIG"));
    std::shared_ptr<kluczProps> key;
    EXPECT_FALSE(klucz::GetCurrentKey(key, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania informacji o kluczu do szyfrowania!\n[")))
        << msg.toStdString();
    EXPECT_FALSE(key);
    EXPECT_FALSE(klucz::SetDataInst4CurrentKey(msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral(
        "Wystąpił błąd podczas wczytywania informacji i aktualizacji daty instalacji klucza do szyfrowania!\n[")))
        << msg.toStdString();
}

}  // namespace
