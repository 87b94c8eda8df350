#include "platform/core/csvcell.h"
#include <gtest/gtest.h>

namespace {

TEST(CsvCell, LineBreaksBecomeBlanksAndFormulaStartsAreQuoted)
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
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+48 123", "'+48 123"},
        {"-3,25", "'-3,25"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\n=1+1", " =1+1"},
        {"Nowak-Kowalska", "Nowak-Kowalska"},
        {"A=B", "A=B"},
        {"'=1", "'=1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(csvCell::tekst(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
