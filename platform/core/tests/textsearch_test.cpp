/*
 * Checks TextSearch::foundIn against QString::contains with Qt::CaseInsensitive for every pair of
 * a search and a text. It therefore tests agreement with Qt rather than fixed answers. The pairs
 * cover Polish letters in both cases, Greek final sigma, ß and ẞ, empty strings, and a character
 * outside the basic plane.
 */
#include "platform/core/textsearch.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The list search finds what Qt's own case-insensitive search finds, and nothing else.
TEST(TextSearch, FindsWhatTheCaseInsensitiveSearchFinds)
{
    const QStringList texts{QString(),
                            QStringLiteral("ŁÓDŹ"),
                            QStringLiteral("łódź"),
                            QStringLiteral("Zielona Góra"),
                            QStringLiteral("WIŚNIEWSKI10"),
                            QStringLiteral("wiśniewski1"),
                            QStringLiteral("ul. Długa 5"),
                            QStringLiteral("ΣΊΣΥΦΟΣ"),
                            QStringLiteral("σίσυφος"),
                            QStringLiteral("Straße"),
                            QStringLiteral("a\U0001D400b"),
                            QStringLiteral("aaab")};
    // Finding "aab" in "aaab" needs the scan to start again one place after a partial match. "łódź
    // i okolice" is longer than every text, so the scan loop never runs. U+1D400 is stored as
    // surrogate halves and sends the search the general way.
    const QStringList searches{QString(),
                               QStringLiteral("łódź"),
                               QStringLiteral("ÓD"),
                               QStringLiteral("góra"),
                               QStringLiteral("wiśniewski1"),
                               QStringLiteral("WIŚNIEWSKI10"),
                               QStringLiteral("DŁUGA 5"),
                               QStringLiteral("ς"),
                               QStringLiteral("σίσυφοσ"),
                               QStringLiteral("STRASSE"),
                               QStringLiteral("ẞ"),
                               QStringLiteral("\U0001D400"),
                               QStringLiteral("A\U0001D400B"),
                               QStringLiteral("aab"),
                               QStringLiteral("łódź i okolice")};
    for (const QString &search : searches) {
        const TextSearch s(search);
        for (const QString &text : texts) {
            // The expected answer comes from Qt's own search for the same pair.
            const bool expected = text.contains(search, Qt::CaseInsensitive);
            EXPECT_EQ(s.foundIn(text), expected) << search.toStdString() << " in " << text.toStdString();
        }
    }
}

}  // namespace
