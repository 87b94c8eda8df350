#include "patients/pacjenci.h"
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
