#include "platform/core/csvcell.h"
#include <gtest/gtest.h>

namespace {

TEST(CsvCell, LineBreaksBecomeBlanksFormulaStartsAreQuotedAndSeparatorsStayInTheCell)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"Kowalski", "Kowalski"},
        {"", ""},
        {"Jan\r\nMaria", "Jan Maria"},
        {"Jan\nMaria", "Jan Maria"},
        {"Jan\rMaria", "Jan Maria"},
        {"a\r\n\r\nb", "a  b"},
        {"a\n\rb", "a  b"},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"=1+1", "'=1+1"},
        {"+48 123", "'+48 123"},
        {"-3,25", "'-3,25"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\n=1+1", " =1+1"},
        {"Nowak-Kowalska", "Nowak-Kowalska"},
        {"A=B", "A=B"},
        {"'=1", "'=1"},
        {"K;=HYPERLINK(\"h://x\")", "\"K;=HYPERLINK(\"\"h://x\"\")\""},
        {"=SUM(A1;A2)", "\"'=SUM(A1;A2)\""},
        {"Kula; łokciowa", "\"Kula; łokciowa\""},
        {"Lis \"Ruda\"", "\"Lis \"\"Ruda\"\"\""},
        {"\"", "\"\"\"\""},
        {";", "\";\""},
        {"a;\r\nb", "\"a; b\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(csvCell::pole(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
