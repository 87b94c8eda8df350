/*
 * Reads the embedded tab-separated dictionary once, checking each line, and hands out its rows in
 * code order, plus two fixed rows that are not in the file.
 */
#include "schema/diseasedictionary.h"
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

namespace DiseaseDictionary {
namespace {

std::vector<Entry> load()
{
    QFile file(QStringLiteral(":/schema/icd10-pl.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the disease dictionary is missing from the program");
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression code(QStringLiteral("^[A-Z][0-9]{2}$"));
    std::vector<Entry> rows;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        // A line must hold exactly two tab-separated fields: a code of one capital letter and two
        // digits, and a non-empty title.
        if (parts.size() != 2 || !code.match(parts[0]).hasMatch() || parts[1].isEmpty())
            throw std::runtime_error("malformed line in the disease dictionary");
        // Each code must sort strictly after the previous one, which also rejects duplicates.
        if (!rows.empty() && rows.back().kod >= parts[0])
            throw std::runtime_error("the disease dictionary is not in code order");
        rows.push_back({parts[0], parts[1]});
    }
    return rows;
}

}  // namespace

const std::vector<Entry> &categories()
{
    // Loaded on the first call. If load throws, the static stays uninitialised and the next call
    // tries again.
    static const std::vector<Entry> rows = load();
    return rows;
}

std::vector<Entry> ownRows()
{
    return {{QStringLiteral("000"), QStringLiteral("Martwo urodzony noworodek")},
            {QStringLiteral("999"), QStringLiteral("Kod strajkowy")}};
}

}  // namespace DiseaseDictionary
