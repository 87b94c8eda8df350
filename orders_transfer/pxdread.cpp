/*
 * Parses message texts strictly into numbers, amounts and dates. plainNumber checks the shape of
 * readWhole and readDecimal input before Qt or Decimal parses it, and readMoney builds on
 * readDecimal. readDate and readTime check fixed character positions of the three date forms, and
 * readDateTime joins their results.
 */
#include "orders_transfer/pxdread.h"

namespace pxd {

namespace {
// An optional "-", 1 to maxDigits digits; then, when allowed, a "." and 1 to 10 digits.
bool plainNumber(const QString &t, int maxDigits, bool fraction)
{
    int i = 0;
    const int n = int(t.size());
    if (i < n && t[i] == u'-')
        ++i;
    const int start = i;
    while (i < n && t[i] >= u'0' && t[i] <= u'9')
        ++i;
    // Rejects "" and "-" because they have no digits, and rejects more than 18 integer digits; 18
    // nines (about 1e18) still fits in qint64, whose limit is about 9.22e18.
    if (i == start || i - start > maxDigits)
        return false;
    if (i == n)
        return true;
    if (!fraction || t[i] != u'.')
        return false;
    const int dot = ++i;
    while (i < n && t[i] >= u'0' && t[i] <= u'9')
        ++i;
    // i > dot rejects a trailing dot such as "3.", and i == n rejects anything after the fraction,
    // such as "3.5x".
    return i == n && i > dot && i - dot <= 10;
}
}  // namespace

std::optional<qint64> readWhole(const QString &text)
{
    if (!plainNumber(text, 18, false))
        return std::nullopt;
    return text.toLongLong();
}

std::optional<Decimal> readDecimal(const QString &text)
{
    if (!plainNumber(text, 18, true))
        return std::nullopt;
    return Decimal::parse(text);
}

std::optional<Currency> readMoney(const QString &text)
{
    const auto d = readDecimal(text);
    if (!d)
        return std::nullopt;
    return Currency::fromDecimal(*d);
}

namespace {
// Digits at [from, from + n) as a number; -1 when any is not a digit.
int digits(const QString &t, int from, int n)
{
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        // The caller must keep [from, from + n) inside the text; readDate and readTime check the
        // length before calling.
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}
}  // namespace

std::optional<QDateTime> readDateTime(const QString &text)
{
    const QDate d = readDate(text);
    if (!d.isValid())
        return std::nullopt;
    // readDate has already refused any text whose time part fails, so for an accepted text
    // readTime always has a value here.
    return QDateTime(d, readTime(text).value_or(QTime(0, 0)));
}

QDate readDate(const QString &text)
{
    const int n = int(text.size());
    // Only the lengths 10, 16 and 19 pass, which keeps every index read below 19 inside the text.
    if (n != 10 && n != 16 && n != 19)
        return {};
    if (text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return {};
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    // The time part is checked here too, so "2009-03-20 25:00" gives an invalid date instead of
    // the date with its time ignored.
    if (!readTime(text))
        return {};
    return QDate(y, m, d);  // invalid for a day the calendar lacks
}

std::optional<QTime> readTime(const QString &text)
{
    const int n = int(text.size());
    if (n == 10)
        return QTime(0, 0);
    // A 16-character text has no seconds, so only a 19-character text must have ":" at index 16.
    if (text[10] != QLatin1Char(' ') || text[13] != QLatin1Char(':') || (n == 19 && text[16] != QLatin1Char(':')))
        return std::nullopt;
    const int h = digits(text, 11, 2), mi = digits(text, 14, 2), s = n == 19 ? digits(text, 17, 2) : 0;
    // QTime::isValid rejects out-of-range parts: "2009-03-20 24:00" and "2009-03-20 12:60" both
    // give nullopt.
    if (h < 0 || mi < 0 || s < 0 || !QTime::isValid(h, mi, s))
        return std::nullopt;
    return QTime(h, mi, s);
}

}  // namespace pxd
