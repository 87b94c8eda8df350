/*
 * Tests for the entitlement lookups. Load fills a recordset with four codes in a fixed order and
 * can put an "Empty" row first. Payer codes and descriptions are found only for exact codes.
 */
#include "patients/uprawnienia.h"
#include <gtest/gtest.h>

TEST(uprawnienia, LoadGivesTheFourEntitlementsAndTheEmptyRowOnRequest)
{
    // Both modes run in one test, and SCOPED_TRACE tags each failure with the mode it came from.
    for (bool addEmpty : {false, true}) {
        SCOPED_TRACE(addEmpty);
        Recordset rs;
        ASSERT_TRUE(uprawnienia::Load(rs, addEmpty));
        QStringList codes;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            codes << rs.value(QStringLiteral("Upr")).text();
        QStringList expected{"U", "IB", "IW", "OB"};
        if (addEmpty)
            expected.prepend("Empty");
        EXPECT_EQ(codes, expected);
        rs.moveFirst();
        // The first row is the placeholder when it is asked for, and otherwise the first
        // entitlement.
        EXPECT_EQ(rs.value(QStringLiteral("UprOpis")).text(), addEmpty ? "----------" : "Ubezpieczony");
        // The code column is 10 characters wide and the description column 30.
        EXPECT_EQ(rs.fields()[0].size, 10);
        EXPECT_EQ(rs.fields()[1].size, 30);
    }
}

TEST(uprawnienia, PayerCodes)
{
    const struct {
        const char *upr;
        const char *kod;
    } cases[] = {{"IB", "47IB"}, {"IW", "47IW"}, {"OB", "47OR"}, {"U", ""}, {"Empty", ""}, {"", ""}, {"ib", ""}, {" IB", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(uprawnienia::GetKodUprawnienia(QString::fromUtf8(c.upr)), QString::fromUtf8(c.kod)) << c.upr;
}

TEST(uprawnienia, Descriptions)
{
    EXPECT_EQ(uprawnienia::GetUprawnienieOpis(QStringLiteral("IW")), "Inwalida wojskowy");
    EXPECT_EQ(uprawnienia::GetUprawnienieOpis(QStringLiteral("OB")), "Osoba represjonowana");
    // An unknown code or the placeholder row gives an empty description.
    EXPECT_EQ(uprawnienia::GetUprawnienieOpis(QStringLiteral("XX")), "");
    EXPECT_EQ(uprawnienia::GetUprawnienieOpis(QStringLiteral("Empty")), "");
}
