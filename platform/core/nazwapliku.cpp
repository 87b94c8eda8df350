/*
 * Two ways to clear a text for use as a file name: bezZakazanych deletes the forbidden characters,
 * and czytelna replaces them and invisible ones with "-".
 */
#include "platform/core/nazwapliku.h"

namespace nazwaPliku {

QString bezZakazanych(const QString &text)
{
    QString clean = text;
    for (QChar c : QStringLiteral("\\/:?\"<>|"))
        clean.remove(c);
    return clean;
}

QString czytelna(const QString &text)
{
    static const QString kZakazane = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            out += QLatin1Char(' ');
        else if (kZakazane.contains(c) || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            out += QLatin1Char('-');
        else
            out += c;
    }
    // Trims the ends and collapses runs of blanks, so " a\t\tb " gives "a b".
    return out.simplified();
}

}  // namespace nazwaPliku
