#include "controls/inputrules.h"

#include <gtest/gtest.h>

namespace {

TEST(InputRulesTest, PostcodeKeepsDigitsAndOneDashBetweenDigits)
{
    struct Case {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"12-345", "12-345"},
        {" 12 - 345 ", "12-345"},
        {"12--345", "12-345"},
        {"-12", "-12"},        // a leading dash stays
        {"--12-", "-12-"},     // a run of dashes is one dash
        {"1a2b-c3", "12-3"},
        {"١٢-345", "-345"},    // other scripts' digits are not codes
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inputrules::cleanPostcode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(InputRulesTest, PostcodeKeyTakesDigitsEditingKeysAndADashAwayFromDashes)
{
    struct Case {
        const char *text;
        int caret;
        char16_t typed;
        bool allowed;
    };
    const Case cases[] = {
        {"12", 2, u'-', true},
        {"", 0, u'-', true},
        {"-12", 0, u'-', true},   // at the very start the neighbours are not looked at
        {"12-", 3, u'-', false},  // right after a dash
        {"12-3", 2, u'-', false}, // right before a dash
        {"12", 9, u'-', true},    // a caret past the end sees no neighbour
        {"12", 2, u'7', true},
        {"12", 2, 8, true},       // Backspace
        {"12", 2, 3, true},       // Ctrl+C
        {"12", 2, 22, true},      // Ctrl+V
        {"12", 2, u'a', false},
        {"12", 2, u' ', false},
        {"12", 2, 1, false},      // Ctrl+A
        {"12", 2, u'٣', false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(inputrules::postcodeKeyAllowed(QString::fromUtf8(c.text), c.caret, QChar(c.typed)), c.allowed)
            << c.text << " caret " << c.caret << " key " << int(c.typed);
    }
}

TEST(InputRulesTest, PeselKeepsTheDigitsAlone)
{
    EXPECT_EQ(inputrules::cleanPesel(QStringLiteral(" 44-05a14 01359 ")), QStringLiteral("44051401359"));
    EXPECT_EQ(inputrules::cleanPesel(QString::fromUtf8("4٤4")), QStringLiteral("44"));
    EXPECT_EQ(inputrules::cleanPesel(QString()), QString());
}

}  // namespace
