#pragma once
// Looks for a typed search text inside the texts of a long list, ignoring case as
// QString::contains(..., Qt::CaseInsensitive) does. A search runs over every text of
// every row (a million patients have seven million), and the general case-insensitive
// search folds each character through several calls; this one folds the search text
// once and each listed character from a table.
#include <QString>
#include <QStringView>
#include <vector>

class TextSearch {
public:
    explicit TextSearch(QStringView text);

    // True when `haystack` contains the search text; an empty search text is in every text.
    bool foundIn(QStringView haystack) const;

private:
    QString m_text;
    std::vector<char16_t> m_folded;
    // A search text with characters outside the basic plane goes the general way.
    bool m_general = false;
};
