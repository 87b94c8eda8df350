// The embedded disease titles against the classification's table of codes and counts.
#include "schema/diseasedictionary.h"
#include <QMap>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Codes by first letter: every code of each range, both ends included.
struct Letter {
    // Space-separated ranges such as "A00-A09" or single codes such as "A46".
    const char *ranges;
    // The number of codes the ranges expand to. For 'A' it is 10+14+15+1+13+9+2+20+2 = 86.
    int rows;
};
const QMap<QChar, Letter> &classification()
{
    // One entry per letter present. U has no entry, so any U code in the dictionary fails the key
    // comparison.
    static const QMap<QChar, Letter> table = {
        {'A', {"A00-A09 A15-A28 A30-A44 A46 A48-A60 A63-A71 A74-A75 A77-A96 A98-A99", 86}},
        {'B', {"B00-B09 B15-B27 B30 B33-B60 B64-B83 B85-B92 B94-B97 B99", 85}},
        {'C', {"C00-C26 C30-C34 C37-C41 C43-C58 C60-C85 C88 C90-C97", 88}},
        {'D', {"D00-D07 D09-D48 D50-D53 D55-D77 D80-D84 D86 D89", 82}},
        {'E', {"E00-E07 E10-E16 E20-E32 E34-E35 E40-E46 E50-E56 E58-E61 E63-E68 E70-E80 E83-E90", 73}},
        {'F', {"F00-F07 F09-F25 F28-F34 F38-F45 F48 F50-F55 F59-F66 F68-F73 F78-F84 F88-F95 F98-F99", 78}},
        {'G', {"G00-G13 G20-G26 G30-G32 G35-G37 G40-G41 G43-G47 G50-G64 G70-G73 G80-G83 G90-G99", 67}},
        {'H', {"H00-H06 H10-H11 H13 H15-H22 H25-H28 H30-H36 H40 H42-H55 H57-H62 H65-H75 H80-H83 H90-H95", 71}},
        {'I', {"I00-I02 I05-I13 I15 I20-I28 I30-I52 I60-I74 I77-I89 I95 I97-I99", 77}},
        {'J', {"J00-J06 J10-J18 J20-J22 J30-J47 J60-J70 J80-J82 J84-J86 J90-J96 J98-J99", 63}},
        {'K', {"K00-K14 K20-K23 K25-K31 K35-K38 K40-K46 K50-K52 K55-K63 K65-K67 K70-K77 K80-K83 K85-K87 K90-K93", 71}},
        {'L', {"L00-L05 L08 L10-L14 L20-L30 L40-L45 L50-L60 L62-L68 L70-L75 L80-L95 L97-L99", 72}},
        {'M', {"M00-M03 M05-M25 M30-M36 M40-M43 M45-M51 M53-M54 M60-M63 M65-M68 M70-M73 M75-M77 M79-M96 M99", 79}},
        {'N', {"N00-N08 N10-N23 N25-N37 N39-N51 N60-N64 N70-N77 N80-N99", 82}},
        {'O', {"O00-O08 O10-O16 O20-O26 O28-O36 O40-O48 O60-O75 O80-O92 O95-O99", 75}},
        {'P', {"P00-P05 P07-P08 P10-P15 P20-P29 P35-P39 P50-P61 P70-P72 P74-P78 P80-P81 P83 P90-P96", 59}},
        {'Q', {"Q00-Q07 Q10-Q18 Q20-Q28 Q30-Q45 Q50-Q56 Q60-Q87 Q89-Q93 Q95-Q99", 87}},
        {'R', {"R00-R07 R09-R23 R25-R27 R29-R36 R39-R64 R68-R87 R89-R96 R98-R99", 90}},
        {'S', {"S00-S99", 100}},
        {'T', {"T00-T71 T73-T75 T78-T88 T90-T98", 95}},
        {'V', {"V01-V06 V09-V99", 97}},
        {'W', {"W00-W45 W49-W60 W64-W70 W73-W81 W83-W94 W99", 87}},
        {'X', {"X00-X06 X08-X54 X57-X99", 97}},
        {'Y', {"Y00-Y36 Y40-Y66 Y69-Y91 Y95-Y98", 91}},
        {'Z', {"Z00-Z04 Z08-Z13 Z20-Z65 Z70-Z76 Z80-Z99", 84}},
    };
    return table;
}

// Expands a range list into codes, numbers padded to two digits. "A48-A50" gives A48, A49 and A50.
// "B30" gives B30, because a part without '-' uses the same code for both ends.
QStringList expand(const char *ranges)
{
    QStringList codes;
    for (const QString &range : QString::fromLatin1(ranges).split(QLatin1Char(' '))) {
        const QString first = range.section(QLatin1Char('-'), 0, 0);
        const QString last = range.contains(QLatin1Char('-')) ? range.section(QLatin1Char('-'), 1, 1) : first;
        // The digits after the letter are parsed as numbers, so for "A48-A50" the loop runs from
        // 48 to 50. The letter is taken from the first end.
        for (int n = first.mid(1).toInt(); n <= last.mid(1).toInt(); ++n)
            codes << first.left(1) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    return codes;
}

// Groups the dictionary by first letter, keeping its order, and compares each group with the
// expanded ranges. Order, gaps and counts all have to match, with 2036 codes in total.
TEST(DiseaseDictionary, HoldsExactlyTheCategoriesOfTheClassification)
{
    QMap<QChar, QStringList> byLetter;
    // Each code needs at least one character, because at(0) reads its letter.
    for (const auto &e : DiseaseDictionary::categories())
        byLetter[e.kod.at(0)] << e.kod;

    EXPECT_EQ(byLetter.keys(), classification().keys());
    int total = 0;
    for (auto it = classification().cbegin(); it != classification().cend(); ++it) {
        const QStringList expected = expand(it->ranges);
        EXPECT_EQ(expected.size(), it->rows) << it.key().toLatin1();
        // Lists compare in order, so within each letter the codes must appear ascending, as expand
        // produces them.
        EXPECT_EQ(byLetter.value(it.key()), expected) << it.key().toLatin1();
        total += it->rows;
    }
    EXPECT_EQ(int(DiseaseDictionary::categories().size()), total);
    EXPECT_EQ(total, 2036);
}

// Each title has at most 128 characters, no leading or trailing blanks and no duplicate. The
// shortest title has 4 characters, as "Odra" and "Tiki" do.
TEST(DiseaseDictionary, TitlesFollowTheRulesOfTheDictionary)
{
    QMap<QString, QString> titles;
    QSet<QString> seen;
    int shortest = 1000;
    for (const auto &e : DiseaseDictionary::categories()) {
        titles.insert(e.kod, e.opis);
        EXPECT_LE(e.opis.size(), 128) << e.kod.toStdString();
        EXPECT_EQ(e.opis, e.opis.trimmed()) << e.kod.toStdString();
        EXPECT_FALSE(seen.contains(e.opis)) << "title twice: " << e.opis.toStdString();
        seen.insert(e.opis);
        shortest = std::min(shortest, int(e.opis.size()));
    }
    EXPECT_EQ(shortest, 4);
    // Spot checks that include diacritics, an apostrophe and a bracketed reference ending in '+'.
    EXPECT_EQ(titles.value("A46"), QStringLiteral("Róża"));
    EXPECT_EQ(titles.value("B05"), QStringLiteral("Odra"));
    EXPECT_EQ(titles.value("F95"), QStringLiteral("Tiki"));
    EXPECT_EQ(titles.value("C46"), QStringLiteral("Mięsak Kaposi'ego"));
    EXPECT_EQ(titles.value("F00"), QStringLiteral("Otępienie w chorobie Alzheimera (G30.-+)"));
    EXPECT_EQ(titles.value("G46"), QStringLiteral("Zespoły naczyniowe mózgu w chorobach naczyń mózgowych (I60-I67+)"));

    // Titles cut at 128 characters (a blank left at the cut dropped).
    const std::pair<const char *, const char *> cut[] = {
        {"F19", "Zaburzenia psychiczne i zaburzenia zachowania spowodowane naprzemiennym przyjmowaniem środków wyżej wymienionych (F10-F18) i inn"},
        {"T49", "Zatrucie środkami działającymi miejscowo na skórę i błonę śluzową oraz lekami używanymi w okulistyce, laryngologii i stomatologi"},
        {"V86", "Użytkownik specjalnego pojazdu niedrogowego i innego pojazdu mechanicznego przeznaczonego do poruszania się poza drogą, ranny w"},
        {"X41", "Przypadkowe zatrucie przez narażenie na leki przeciwpadaczkowe, uspokajająco-nasenne, przeciw chorobie Parkinsona i psychotropow"},
        {"X61", "Zamierzone zatrucie przez narażenie na leki przeciwpadaczkowe, uspokajająco-nasenne, przeciw chorobie Parkinsona i psychotropowe"},
        {"Y11", "Zatrucie przez narażenie na leki przeciwpadaczkowe, uspokajająco-nasenne, przeciw chorobie Parkinsona i psychotropowe, niesklasy"},
        {"Y12", "Zatrucie przez narażenie na narkotyki i leki psychodysleptyczne (halucynogenne), niesklasyfikowane gdzie indziej o nieokreślonym"},
        {"Y83", "Operacja chirurgiczna i inne zabiegi chirurgiczne jako przyczyna nieprawidłowej reakcji pacjenta, późniejszych powikłań bez wzmi"},
        {"Y84", "Inne zabiegi medyczne jako przyczyna nieprawidłowej reakcji chorego lub późniejszych powikłań bez wzmianki o niepowodzeniu w tra"},
    };
    // Titles longer than 128 characters are cut at 128, and a blank left at the cut is dropped.
    for (const auto &[code, title] : cut)
        EXPECT_EQ(titles.value(code), QString::fromUtf8(title)) << code;
    // The cut in V86 left a trailing blank, so dropping it gives 127 characters instead of 128.
    EXPECT_EQ(titles.value("V86").size(), 127);
}

}  // namespace
