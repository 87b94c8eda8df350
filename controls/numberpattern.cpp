/*
 * Reads a number picture once into a literal prefix and suffix, the least count of integer digits,
 * a grouping flag, and the least and most decimals. format then rounds, pads, groups and trims a
 * Decimal by those counts.
 */
#include "controls/numberpattern.h"

namespace {

bool isPatternChar(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

}  // namespace

NumberPattern::NumberPattern(const QString &pattern)
{
    qsizetype first = -1;
    qsizetype last = -1;
    // The pattern span runs from the first to the last of 0 # . ,; with none of them, the whole
    // pattern becomes the prefix and every count stays 0.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isPatternChar(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        m_prefix = pattern;
        return;
    }
    m_prefix = pattern.left(first);
    m_suffix = pattern.mid(last + 1);

    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                m_grouping = true;
        } else if (c == QLatin1Char('0')) {
            if (afterPoint) {
                ++m_minDecimals;
                ++m_maxDecimals;
            } else {
                ++m_minIntegerDigits;
            }
        } else if (c == QLatin1Char('#')) {
            // A '#' before the point adds nothing, and one after it widens only the most decimals:
            // "0.0#" gives least 1 and most 2. A comma after the point sets nothing.
            if (afterPoint)
                ++m_maxDecimals;
        }
    }
}

QString NumberPattern::format(const std::optional<Decimal> &n, const QLocale &locale) const
{
    if (!n)
        return QString();
    const Decimal r = n->rounded(m_maxDecimals, true);
    // The value is already rounded to these places, so toFixed only pads.
    const QString fixed = r.abs().toFixed(m_maxDecimals, QLatin1Char('.'));
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? fixed : fixed.left(point);
    QString fraction = point < 0 ? QString() : fixed.mid(point + 1);

    // A lone zero integer part is dropped so that "#" shows nothing for 0, and each '0' pads it
    // back: "#.00" with 0,5 gives ",50".
    if (whole == QLatin1String("0"))
        whole.clear();
    if (whole.size() < m_minIntegerDigits)
        whole.prepend(QString(m_minIntegerDigits - whole.size(), QLatin1Char('0')));
    if (m_grouping) {
        const QString group = locale.groupSeparator();
        // Separators go in from the right every three digits: in "1234567" they go in at 4 and
        // then at 1, giving 1_234_567.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, group);
    }
    while (fraction.size() > m_minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString out;
    if (r.isNegative())
        out += QLatin1Char('-');
    out += m_prefix + whole;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    return out + m_suffix;
}
