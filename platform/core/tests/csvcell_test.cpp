/*
 * Checks csvCell::pole against a table of cell texts: a CR LF pair is one blank and a lone CR or
 * LF is one blank each, so "\n\r" gives two; a text that begins with =, +, - or @ gets an
 * apostrophe in front; a text holding a semicolon or a quote is wrapped in quotes with each inner
 * quote doubled.
 */
#include "platform/core/csvcell.h"
#include <gtest/gtest.h>

namespace {

TEST(CsvCell, LineBreaksBecomeBlanksFormulaStartsAreQuotedAndSeparatorsStayInTheCell)
{
    // The apostrophe goes before any leading blanks, tabs, invisible spaces or line-break blanks,
    // as in "\n=1+1" giving "' =1+1". A text whose first other character is a letter or an
    // apostrophe stays as it is, and so does a lone tab. Quoting is applied after the apostrophe,
    // so "=SUM(A1;A2)" becomes "\"'=SUM(A1;A2)\"".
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
        {"\n=1+1", "' =1+1"},
        // A spreadsheet passes over leading blanks and the like before it reads a number
        // or a formula.
        {"\r\n-5", "' -5"},
        {" -5", "' -5"},
        {"\t=1+1", "'\t=1+1"},
        {"\x7f=1+1", "'\x7f=1+1"},
        {"\u00a0@SUM(A1)", "'\u00a0@SUM(A1)"},
        {"\u202f\u2007+48", "'\u202f\u2007+48"},
        {"\u200b\ufeff=1", "'\u200b\ufeff=1"},
        {" \t\u00a0\r\n-3", "' \t\u00a0 -3"},
        {" =SUM(A1;A2)", "\"' =SUM(A1;A2)\""},
        {" Kowalski", " Kowalski"},
        {"\t", "\t"},
        {"\u00a0a-5", "\u00a0a-5"},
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
