/*
 * Converts between values and the text of a numeric input box, always under one fixed Polish
 * locale. ParseNumber reads any value into a Decimal, and PlainText, FormatMoney and FormatByMode
 * turn numbers back into text through NumberPattern. The Count helpers measure digits in typed
 * text. One process-wide flag, set with SetZerosOnlyCustomFormat, changes which path FormatByMode
 * takes.
 */
#include "controls/inputnumeric.h"

#include "controls/numberpattern.h"

namespace InputNumeric {

namespace {

using u128 = unsigned __int128;

// The numeric box keeps the range of its original decimal type: a 96-bit magnitude
// (28 to 29 significant digits), which also leaves the formatting arithmetic room.
constexpr u128 kMaxMagnitude = (u128(1) << 96) - 1;

// Accepts ASCII digits only, unlike QChar::isDigit, so digits of other scripts count as
// separators.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Process-wide and unsynchronised; read only by ZerosOnlyCustomFormat.
bool zerosOnly = false;

}  // namespace

// Strips only the ordinary space U+0020, not tabs or other whitespace as QString::trimmed would.
QString TrimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Created once on first use and shared by every formatting call, so results do not follow the
// system locale.
const QLocale &Locale()
{
    static const QLocale locale(QLocale::Polish, QLocale::Poland);
    return locale;
}

LocaleItems GetLocaleInfoAll()
{
    const QLocale &loc = Locale();
    LocaleItems items;
    items.shortDateFormat = loc.dateFormat(QLocale::ShortFormat);
    items.longDateFormat = loc.dateFormat(QLocale::LongFormat);
    // The date separator is the first non-letter of the short format. For example, "dd.MM.yyyy"
    // gives ".".
    for (const QChar c : items.shortDateFormat) {
        if (!c.isLetter()) {
            items.dateSeparator = QString(c);
            break;
        }
    }
    items.decimalSeparator = loc.decimalPoint();
    // Both decimal fields hold the locale's decimal point.
    items.decimalSeparatorFirst = loc.decimalPoint();
    items.monThousandSeparator = loc.groupSeparator();
    // Qt does not give the grouping sizes; nothing in the program asks for them.
    items.currencySymbol = loc.currencySymbol();
    return items;
}

// Rebuilds all items on each call. Indexes 3 and 5 both give the decimal point, and any index
// outside 0 to 5 gives nullopt.
std::optional<QString> GetLocaleItem(int index)
{
    const LocaleItems items = GetLocaleInfoAll();
    switch (index) {
    case 0: return items.shortDateFormat;
    case 1: return items.longDateFormat;
    case 2: return items.dateSeparator;
    case 3: return items.decimalSeparatorFirst;
    case 4: return items.currencySymbol;
    case 5: return items.decimalSeparator;
    default: return std::nullopt;
    }
}

// Numbers are rendered through PlainText, so they use the locale separator rather than a point.
QString NzTrim(const Value &v)
{
    if (v.isNothing())
        return QString();
    if (v.isNumeric())
        return PlainText(v.toDecimal());
    if (v.kind() == Value::Kind::Text)
        return TrimBlanks(v.text());
    return TrimBlanks(v.toDisplayString());
}

// Keeps every digit and treats the last non-digit as the decimal separator. For example, "1
// 234,56" ends its last non-digit at position 6 of 8, giving 2 decimals and the digits 123456, so
// 1234.56.
Number ParseNumber(const Value &v)
{
    const QString s = NzTrim(v);
    if (s.isEmpty())
        return std::nullopt;
    // A minus anywhere in the first three characters makes the number negative, and the loop then
    // skips the first character.
    const bool negative = s.left(3).contains(QLatin1Char('-'));
    qsizetype separatorPos = s.size();  // counted from 1, as a position after the text
    QString digits;
    for (qsizetype i = negative ? 1 : 0; i < s.size(); ++i) {
        if (isDigit(s[i]))
            digits += s[i];
        else
            separatorPos = i + 1;
    }
    if (digits.isEmpty())
        return std::nullopt;
    const int decimals = int(s.size() - separatorPos);

    // Accumulating in 128 bits cannot wrap: the largest value before the check is (2^96 - 1) * 10
    // + 9. Any magnitude above 96 bits returns 0, not nullopt.
    u128 magnitude = 0;
    for (const QChar c : digits) {
        magnitude = magnitude * 10 + u128(c.unicode() - '0');
        if (magnitude > kMaxMagnitude)
            return Decimal(0);
    }
    const __int128 mantissa = negative ? -__int128(magnitude) : __int128(magnitude);
    return Decimal::fromParts(mantissa, decimals).normalized();
}

// Prints the normalised number, so trailing zeros drop, and swaps "." for the locale's decimal
// point, a comma under the Polish locale.
QString PlainText(const Number &n)
{
    if (!n)
        return QString();
    QString s = n->normalized().toString();
    s.replace(QLatin1Char('.'), Locale().decimalPoint());
    return s;
}

// An empty or digitless value formats as 0.00.
QString FormatMoney(const Value &v)
{
    const Decimal x = ParseNumber(v).value_or(Decimal(0)).rounded(2, true);
    return NumberPattern(QStringLiteral("#,##0.00")).format(x, Locale());
}

// decimalPart 0 with the flag off gives plain text. autoFormat 3 uses the caller's pattern.
// Otherwise, for example, decimalPart 3 gives "0.000" for autoFormat 1 and "#,###0.000" for any
// other mode.
QString FormatByMode(const Value &v, int decimalPart, int autoFormat, const QString &customFormat)
{
    if (decimalPart == 0 && !ZerosOnlyCustomFormat())
        return PlainText(ParseNumber(v));
    const Number x = ParseNumber(v);
    if (autoFormat == 3)
        return NumberPattern(customFormat).format(x, Locale());
    const int more = decimalPart > 1 ? decimalPart - 1 : 0;
    const QString decimalPattern = QStringLiteral("0.0") + QString(more, QLatin1Char('0'));
    const QString groupPrefix = QStringLiteral("#,#") + QString(more, QLatin1Char('#'));
    if (autoFormat == 1)
        return NumberPattern(decimalPattern).format(x, Locale());
    return NumberPattern(groupPrefix + decimalPattern).format(x, Locale());
}

// Counts leading digits, passing over minus signs. For example, "-1 234" gives 1, because counting
// stops at the space.
int CountIntegerDigits(const QString &text)
{
    int count = 0;
    for (const QChar c : text) {
        if (isDigit(c))
            ++count;
        else if (c != QLatin1Char('-'))
            break;
    }
    return count;
}

int CountChar(const QString &text, QChar c)
{
    return int(text.count(c));
}

// Counts digits back from the end up to the last occurrence of the separator. For example, "1
// 234,567" with "," gives 3. Text without the separator, or an empty separator, gives 0.
int CountDecimals(const QString &text, const QString &separator)
{
    int count = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (!separator.isEmpty() && QStringView(text).sliced(i, 1) == separator)
            return count;
        if (isDigit(text[i]))
            ++count;
    }
    return 0;
}

bool ZerosOnlyCustomFormat()
{
    return zerosOnly;
}

void SetZerosOnlyCustomFormat(bool on)
{
    zerosOnly = on;
}

}  // namespace InputNumeric
