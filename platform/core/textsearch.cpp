#include "platform/core/textsearch.h"

#include <QChar>
#include <array>

namespace {

// Latin letters with their diacritics (Polish among them) folded once, not through a
// call for every character listed.
constexpr char32_t kTabled = 0x250;

const std::array<char16_t, kTabled> &foldTable()
{
    static const std::array<char16_t, kTabled> table = [] {
        std::array<char16_t, kTabled> t{};
        for (char32_t c = 0; c < kTabled; ++c)
            t[c] = char16_t(QChar::toCaseFolded(c));
        return t;
    }();
    return table;
}

inline char16_t folded(char16_t c, const std::array<char16_t, kTabled> &table)
{
    if (c < kTabled)
        return table[c];
    // Surrogate halves fold to themselves: they can never equal a character of a
    // search text that has none.
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

}  // namespace

TextSearch::TextSearch(QStringView text) : m_text(text.toString())
{
    const auto &table = foldTable();
    m_folded.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        if (c.isSurrogate())
            m_general = true;
        m_folded.push_back(folded(c.unicode(), table));
    }
}

bool TextSearch::foundIn(QStringView haystack) const
{
    if (m_general)
        return haystack.contains(m_text, Qt::CaseInsensitive);
    const qsizetype n = qsizetype(m_folded.size());
    if (n == 0)
        return true;
    const auto &table = foldTable();
    const char16_t *h = haystack.utf16();
    const char16_t first = m_folded[0];
    for (qsizetype i = 0, last = haystack.size() - n; i <= last; ++i) {
        if (folded(h[i], table) != first)
            continue;
        qsizetype k = 1;
        while (k < n && folded(h[i + k], table) == m_folded[std::size_t(k)])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}
