#include "platform/core/nazwapliku.h"
#include <gtest/gtest.h>

namespace {

struct Case {
    const char *text;
    const char *name;
};

// The names of the exports: codes and periods as the other side has always had them.
TEST(NazwaPliku, BezZakazanychDropsWhatAFileNameCannotHold)
{
    const Case cases[] = {
        {"a\\b/c:d?e\"f<g>h|i*j", "abcdefghi*j"},
        {"Zlecenia 03/2024: Śląsk", "Zlecenia 032024 Śląsk"},
        {"KOD1_F-2_2009_3_1.xml", "KOD1_F-2_2009_3_1.xml"},
        {"2009_M_03_1/K_S", "2009_M_03_1K_S"},
        // Blanks and everything else stay as they came.
        {"  dwa  odstępy\t", "  dwa  odstępy\t"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nazwaPliku::bezZakazanych(QString::fromUtf8(c.text)).toStdString(), c.name) << c.text;
}

// The names proposed from a document's words: each word stays apart.
TEST(NazwaPliku, CzytelnaReplacesWhatAFileNameCannotHoldAndCollapsesBlanks)
{
    const Case cases[] = {
        {"Zestawienie szczegółowe KOD/7:A* 2007-03", "Zestawienie szczegółowe KOD-7-A- 2007-03"},
        {"a\\b/c:d?e\"f<g>h|i*j", "a-b-c-d-e-f-g-h-i-j"},
        {"  Weryfikacja\twniosków \n 2009-03  ", "Weryfikacja wniosków 2009-03"},
        {"bez\x01steru\u200bjących", "bez-steru-jących"},
        {"Łódź_2009.03", "Łódź_2009.03"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nazwaPliku::czytelna(QString::fromUtf8(c.text)).toStdString(), c.name) << c.text;
}

}  // namespace
