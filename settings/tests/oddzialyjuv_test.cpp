/*
 * Checks the fixed list of sixteen branches from oddzialyJUV and the three modes from Szyfrowanie.
 * The tests cover field layout and row order, the two look-ups between code and name, and that
 * every Load gives a new list that earlier edits do not reach.
 */
#include "settings/oddzialyjuv.h"
#include "settings/szyfrowanie.h"
#include <gtest/gtest.h>

namespace {

// Expected names indexed by code minus one, so code 5 is at index 4.
const char *const kExpected[16] = {
    "01 - Dolnośląski",   "02 - Kujawsko - Pomorski", "03 - Lubelski",     "04 - Lubuski",
    "05 - Łódzki",        "06 - Małopolski",          "07 - Mazowiecki",   "08 - Opolski",
    "09 - Podkarpacki",   "10 - Podlaski",            "11 - Pomorski",     "12 - Śląski",
    "13 - Świętokrzyski", "14 - Warmińsko - Mazurski", "15 - Wielkopolski", "16 - Zachodnio - Pomorski",
};

TEST(OddzialyJuvTest, LoadGivesTheSixteenBranchesInCodeOrder)
{
    std::optional<Recordset> rs;
    ASSERT_TRUE(oddzialyJUV::Load(rs));
    ASSERT_TRUE(rs.has_value());
    ASSERT_EQ(rs->fieldCount(), 2);
    EXPECT_EQ(rs->fields()[0].name, "Kod");
    EXPECT_EQ(rs->fields()[0].type, FieldType::Integer);
    EXPECT_EQ(rs->fields()[1].name, "Opis");
    EXPECT_EQ(rs->fields()[1].size, 50);
    ASSERT_EQ(rs->recordCount(), 16);
    for (int i = 0; i < 16; ++i) {
        // Row i holds code i + 1, so codes run from 1 to 16 in row order.
        EXPECT_EQ(rs->valueAt(i, 0).toInt64(), i + 1);
        EXPECT_EQ(rs->valueAt(i, 1).text(), QString::fromUtf8(kExpected[i]));
    }
}

TEST(OddzialyJuvTest, EachLoadIsIndependent)
{
    std::optional<Recordset> first;
    ASSERT_TRUE(oddzialyJUV::Load(first));
    // The first list is filtered to code 3 and edited; the second Load must still show no filter,
    // all 16 rows and the untouched text.
    first->setFilter([](const Recordset::RowView &r) { return r["Kod"].toInt64() == 3; });
    ASSERT_TRUE(first->setValue("Opis", Value("zmienione")));
    std::optional<Recordset> second;
    ASSERT_TRUE(oddzialyJUV::Load(second));
    EXPECT_FALSE(second->isFiltered());
    EXPECT_EQ(second->recordCount(), 16);
    EXPECT_EQ(second->valueAt(2, 1).text(), "03 - Lubelski");
}

TEST(OddzialyJuvTest, LookUpsBothWaysCoverEveryBranch)
{
    for (int kod = 1; kod <= 16; ++kod) {
        // msg starts non-empty, so the check proves that a successful look-up clears it.
        QString msg = "stare";
        const QString name = QString::fromUtf8(kExpected[kod - 1]);
        EXPECT_EQ(oddzialyJUV::GetKodByName(name, msg), kod) << kod;
        EXPECT_TRUE(msg.isEmpty());
        EXPECT_EQ(oddzialyJUV::GetNameByKod(kod, msg), name);
        EXPECT_TRUE(msg.isEmpty());
    }
}

TEST(OddzialyJuvTest, LookUpsOfUnknownNamesAndCodesFindNothing)
{
    QString msg;
    // Each must miss: a name without its code, empty, blanks, a different letter case, a code
    // outside 1 to 16, and the word null.
    for (const QString &name : {QStringLiteral("Łódzki"), QString(), QStringLiteral("   "), QStringLiteral("05 - łódzki"),
                                QStringLiteral("17 - Nieznany"), QStringLiteral("null")})
        EXPECT_EQ(oddzialyJUV::GetKodByName(name, msg), 0) << name.toStdString();
    EXPECT_EQ(oddzialyJUV::GetKodByName(QStringLiteral(" 05 - Łódzki "), msg), 5);  // trimmed like a literal
    // Codes 0, 17 and -1 lie outside the list and give an empty name.
    EXPECT_EQ(oddzialyJUV::GetNameByKod(0, msg), "");
    EXPECT_EQ(oddzialyJUV::GetNameByKod(17, msg), "");
    EXPECT_EQ(oddzialyJUV::GetNameByKod(-1, msg), "");
}

TEST(SzyfrowanieTest, LoadGivesTheThreeModes)
{
    std::optional<Recordset> rs;
    ASSERT_TRUE(Szyfrowanie::Load(rs));
    ASSERT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(rs->fields()[0].name, "Typ");
    EXPECT_EQ(rs->fields()[1].name, "TypOpis");
    const char *const opis[3] = {"Nie szyfruj sprawozdań dla JUV", "Szyfruj sprawozdania dla JUV",
                                 "Generuj obie wersje sprawozdań (zaszyfrowaną i niezaszyfrowaną)"};
    for (int i = 0; i < 3; ++i) {
        // Mode codes are the texts "0", "1" and "2", equal to the row index.
        EXPECT_EQ(rs->valueAt(i, 0).text(), QString::number(i));
        EXPECT_EQ(rs->valueAt(i, 1).text(), QString::fromUtf8(opis[i]));
    }
}

}  // namespace
