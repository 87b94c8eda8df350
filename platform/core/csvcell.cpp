#include "platform/core/csvcell.h"

namespace csvCell {

namespace {

// A spreadsheet reading a cell passes over leading blanks, tabs, no-break and
// other spaces, and invisible characters before it decides whether the cell is a number
// or a formula: " -5" is read as the number -5. So the cell as written is looked at past
// all of them.
bool pomijany(QChar c)
{
    if (c.isSpace())
        return true;
    const QChar::Category k = c.category();
    return k == QChar::Other_Control || k == QChar::Other_Format;
}

bool pierwszyZnakFormuly(const QString &cell)
{
    static const QString formulaStarts = QStringLiteral("=+-@");
    for (const QChar c : cell) {
        if (!pomijany(c))
            return formulaStarts.contains(c);
    }
    return false;
}

// One line, and not a formula to a spreadsheet.
QString neutral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    if (pierwszyZnakFormuly(out))
        out.prepend(QLatin1Char('\''));
    return out;
}

}  // namespace

QString pole(const QString &text)
{
    const QString v = neutral(text);
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')))
        return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace csvCell
