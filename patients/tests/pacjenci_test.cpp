#include "patients/pacjenci.h"
#include "patients/pacjencipersist.h"
#include "patients/tests/patientsdb.h"
#include <gtest/gtest.h>

using patientstest::PatientsDb;

namespace {

class PacjenciTest : public ::testing::Test {
protected:
    PatientsDb db;
    void SetUp() override
    {
        db.add({QStringLiteral("44051401359"), QStringLiteral("ŻÓŁKIEWSKA"), QStringLiteral("ANNA"), QStringLiteral("ŁÓDŹ"),
                QStringLiteral("PIOTRKOWSKA 10%"), QStringLiteral("90-001"), QStringLiteral("IW")});
        db.add({QStringLiteral("02070803628"), QStringLiteral("O'BRIEN"), QStringLiteral("JOHN"), QStringLiteral("GDAŃSK"),
                QStringLiteral("DŁUGA 5"), QStringLiteral("80-001"), QStringLiteral("U")});
        db.add({QStringLiteral("90010112349"), QStringLiteral("NOWAK"), QStringLiteral("ŚWIĘTOSŁAW"), QStringLiteral("KRAKÓW"),
                QStringLiteral("RYNEK_GŁÓWNY 1"), QStringLiteral("31-042"), QStringLiteral("OB")});
    }
    QStringList visibleSurnames(Recordset &rs)
    {
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs["Nazwisko"].text();
        return out;
    }
};

}  // namespace

TEST_F(PacjenciTest, FilterMatchesTypedTextInTheSevenColumns)
{
    Recordset rs;
    QString msg;
    ASSERT_TRUE(pacjenci::Load(rs, msg)) << msg.toStdString();
    const struct {
        const char *search;
        QStringList surnames;
    } cases[] = {
        {"", {"ŻÓŁKIEWSKA", "O'BRIEN", "NOWAK"}},
        {"   ", {"ŻÓŁKIEWSKA", "O'BRIEN", "NOWAK"}},
        {"żółk", {"ŻÓŁKIEWSKA"}},          // Polish letters, either case
        {"łódź", {"ŻÓŁKIEWSKA"}},          // the town
        {"świętosław", {"NOWAK"}},         // the first name
        {"0207", {"O'BRIEN"}},             // the PESEL
        {"31-04", {"NOWAK"}},              // the postal code
        {"dŁuGa", {"O'BRIEN"}},            // the street
        {"ob", {"NOWAK"}},                 // the entitlement "OB"
        {"%", {"ŻÓŁKIEWSKA"}},             // a typed wildcard is a plain character
        {"_", {"NOWAK"}},
        {"o'b", {"O'BRIEN"}},              // a quote is a plain character
        {"10%", {"ŻÓŁKIEWSKA"}},
        {"a 5", {"O'BRIEN"}},              // blanks count: "DŁUGA 5"
        {" 5", {"O'BRIEN"}},
        {"*", {}},
        {"1", {"ŻÓŁKIEWSKA", "O'BRIEN", "NOWAK"}},
    };
    for (const auto &c : cases) {
        pacjenci::Filter(rs, QString::fromUtf8(c.search));
        EXPECT_EQ(visibleSurnames(rs), c.surnames) << c.search;
    }
}

TEST_F(PacjenciTest, TheKeyIsNotSearched)
{
    Recordset rs;
    QString msg;
    ASSERT_TRUE(pacjenci::Load(rs, msg));
    rs.moveLast();
    db.conn().execute(QStringLiteral("Update T_PACJENCI Set Id = 987654 Where Id = ?"), {rs["Id"]});
    ASSERT_TRUE(pacjenci::Load(rs, msg));
    pacjenci::Filter(rs, QStringLiteral("987654"));
    EXPECT_EQ(rs.recordCount(), 0);
}

TEST_F(PacjenciTest, FilterKeepsTheSortOrder)
{
    Recordset rs;
    QString msg;
    ASSERT_TRUE(pacjenci::Load(rs, msg));
    rs.sort({{QStringLiteral("Nazwisko"), false}});
    pacjenci::Filter(rs, QStringLiteral("ow"));
    EXPECT_EQ(visibleSurnames(rs), QStringList({"NOWAK", "ŻÓŁKIEWSKA"}));
}

// A search in a sorted list shows the rows it finds in the order of the sort, whichever
// field the list is sorted on and in either direction, search after search.
TEST_F(PacjenciTest, SearchesInASortedListFindTheSameRowsInSortedOrder)
{
    Recordset rs;
    QString msg;
    ASSERT_TRUE(pacjenci::Load(rs, msg));
    const struct {
        const char *field;
        bool descending;
        const char *search;
        QStringList surnames;
    } cases[] = {
        {"Nazwisko", false, "", {"NOWAK", "O'BRIEN", "ŻÓŁKIEWSKA"}},
        {"Nazwisko", true, "o", {"ŻÓŁKIEWSKA", "O'BRIEN", "NOWAK"}},
        {"Nazwisko", true, "ó", {"ŻÓŁKIEWSKA", "NOWAK"}},
        {"Miasto", false, "a", {"O'BRIEN", "NOWAK", "ŻÓŁKIEWSKA"}},
        {"Miasto", true, "a", {"ŻÓŁKIEWSKA", "NOWAK", "O'BRIEN"}},
        {"Imie", true, "ś", {"NOWAK"}},
        {"Upr", false, "0", {"ŻÓŁKIEWSKA", "NOWAK", "O'BRIEN"}},
        {"Pesel", true, "-0", {"NOWAK", "ŻÓŁKIEWSKA", "O'BRIEN"}},
        {"Pesel", true, "xyz", {}},
        {"Pesel", true, "", {"NOWAK", "ŻÓŁKIEWSKA", "O'BRIEN"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.descending ? " desc, " : " asc, ") + c.search);
        rs.sort({{QLatin1String(c.field), c.descending}});
        pacjenci::Filter(rs, QString::fromUtf8(c.search));
        EXPECT_EQ(visibleSurnames(rs), c.surnames);
        // The same search again, and after another, finds the same.
        pacjenci::Filter(rs, QStringLiteral("zzz"));
        pacjenci::Filter(rs, QString::fromUtf8(c.search));
        EXPECT_EQ(visibleSurnames(rs), c.surnames);
    }
}

// One patient read again for the list: the fields and values of its row in the whole list,
// nothing for a patient that is not active.
TEST_F(PacjenciTest, OnePatientReadsAsItsRowInTheList)
{
    Recordset all;
    QString msg;
    ASSERT_TRUE(pacjenci::Load(all, msg));
    all.setAbsolutePosition(1);
    const std::int32_t id = std::int32_t(all["Id"].toInt64().value_or(0));
    Recordset one;
    ASSERT_TRUE(pacjenci::LoadOne(id, one, msg)) << msg.toStdString();
    ASSERT_EQ(one.recordCount(), 1);
    ASSERT_EQ(one.fields(), all.fields());
    for (int f = 0; f < all.fieldCount(); ++f) {
        EXPECT_EQ(one.value(f), all.value(f)) << f;
        EXPECT_EQ(one.value(f).kind(), all.value(f).kind()) << f;
    }
    db.conn().execute(QStringLiteral("Update T_PACJENCI Set Aktywny = '0' Where Id = ?"), {Value(id)});
    ASSERT_TRUE(pacjenci::LoadOne(id, one, msg));
    EXPECT_EQ(one.recordCount(), 0);
    ASSERT_TRUE(pacjenci::LoadOne(987654, one, msg));
    EXPECT_EQ(one.recordCount(), 0);
}

// The list's own queries, which the benchmark's floors run too: the whole list in one pass
// over the table with nothing to sort, the one patient through the table's key.
TEST_F(PacjenciTest, TheListQueriesReadTheTableOnceAndOnePatientByItsKey)
{
    const auto plan = [&](const QString &sql, const std::vector<Value> &binds) {
        const Recordset steps = db.conn().query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds);
        QStringList detail;
        for (int r = 0; r < steps.recordCount(); ++r)
            detail << steps.valueAt(r, steps.fieldCount() - 1).toDisplayString();
        return detail.join(QStringLiteral("; "));
    };
    const QString list = plan(PacjenciPersist::ListSql(), {Value(QStringLiteral("1"))});
    EXPECT_TRUE(list.startsWith(QStringLiteral("SCAN ")) && !list.contains(QLatin1Char(';'))) << list.toStdString();
    const QString one = plan(PacjenciPersist::OneSql(), {Value(QStringLiteral("1")), Value(1)});
    EXPECT_TRUE(one.contains(QStringLiteral("USING INTEGER PRIMARY KEY (rowid=?)"))) << one.toStdString();
    EXPECT_FALSE(one.contains(QStringLiteral("SCAN "))) << one.toStdString();
}
