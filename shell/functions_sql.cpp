/*
 * Turns Values into SQL literal text and into normalized values for display and storage. The three
 * SQL builders catch every failure, log it with one error number under
 * "Duzedaviva.functions.<builder>" and hand back the empty text, so a caller gets an empty string
 * instead of an exception. NzStr and NzDec are the base conversions that StrOrNull, DecOrNull,
 * FormatKwota, BoolToTN and TNToByte build on. Text is read as a Polish-locale number first, and
 * only then by picking out whatever digits it holds.
 */
#include "shell/functions_sql.h"

#include "platform/core/reasons.h"
#include "shell/functions_log.h"

#include <QLocale>
#include <exception>

namespace Functions {

namespace {

// Error number logged with every failure of the literal builders.
constexpr long kTypeMismatch = 13;

// A failure of one of the literal builders: logged under its name, the empty text back.
QString fail(const QString &operation, const QString &logText)
{
    LogErr(kTypeMismatch, logText, Location(QStringLiteral("functions"), operation));
    return QString();
}

// Called while the failure is handled.
QString failUnexpected(const QString &operation) { return fail(operation, reasons::caught().logText); }

// Removes blanks (character 32) only, at both ends.
QString trimBlanks(const QString &s)
{
    // Tabs, newlines and other whitespace are kept, unlike QString::trimmed; an all-blank text
    // gives the empty text.
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.mid(begin, end - begin);
}

// True for the empty text too, since no character differs.
bool consistsOf(const QString &s, QChar c)
{
    for (const QChar ch : s) {
        if (ch != c)
            return false;
    }
    return true;
}

const QLocale &polish()
{
    // Built once on first use and shared by every later call.
    static const QLocale locale(QLocale::Polish, QLocale::Poland);
    return locale;
}

// A number as the Polish locale writes it: blanks around, an optional sign, digits
// (grouped with the locale's separator or not) and a decimal comma. No binary floating
// point on the way, so every digit typed is kept.
std::optional<Decimal> readPolishNumber(const QString &text)
{
    QString s = trimBlanks(text);
    const QString group = polish().groupSeparator();
    QString plain;
    plain.reserve(s.size());
    qsizetype i = 0;
    // A plus sign is dropped; only a minus reaches the assembled text.
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        if (s.at(i) == QLatin1Char('-'))
            plain += QLatin1Char('-');
        ++i;
    }
    bool comma = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Only ASCII digits pass; any other digit character rejects the whole text.
        if (c.isDigit() && c.unicode() < 128) {
            plain += c;
        } else if (c == QLatin1Char(',') && !comma) {
            comma = true;
            plain += QLatin1Char('.');
        } else if (!comma && !group.isEmpty() && s.mid(i, group.size()) == group && i > 0
                   && s.at(i - 1).isDigit() && i + group.size() < s.size()
                   && s.at(i + group.size()).isDigit()) {
            // The separator is skipped only before the comma and with a digit on each side, so
            // with separator G, "1G234,5" becomes "1234.5" while "1G" or "G1" is rejected.
            i += group.size() - 1;  // a group separator between digits
        } else {
            return std::nullopt;
        }
    }
    return Decimal::parse(plain);
}

// Reads whatever digits a text holds: a leading minus, the digits in order, and the
// last character that is not a digit taken as the decimal separator. nullopt when no
// digit is found; 0 when the digits are too many for a Decimal.
std::optional<Decimal> readDigits(const QString &text)
{
    qsizetype start = 0;
    bool negative = false;
    // Only a minus in the very first place is a sign; a later minus is a dropped character that
    // can set the decimal place.
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        start = 1;
    }
    QString digits;
    qsizetype lastDropped = -1;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else
            lastDropped = i;
    }
    if (digits.isEmpty())
        return std::nullopt;
    // Digits after the last dropped character are decimals: "12a3,45" gives digits "12345",
    // lastDropped 4, places 7-1-4=2, so 123.45; a leading letter counts too, "x12" gives 0.12.
    const qsizetype places = lastDropped < 0 ? 0 : text.size() - 1 - lastDropped;
    const auto whole = Decimal::parse(digits);
    if (!whole)
        return Decimal();
    try {
        Decimal d = Decimal::fromParts(whole->mantissa(), int(places));
        return negative ? -d : d;
    } catch (const std::exception &) {
        return Decimal();
    }
}

// A text the Polish locale takes for a date: the day first with dots, or the ISO order,
// each with an optional time.
std::optional<QDateTime> readDate(const QString &text)
{
    const QString s = trimBlanks(text);
    static const char *const formats[] = {
        "yyyy-M-d H:mm:ss", "yyyy-M-d H:mm", "yyyy-M-d",
        "d.M.yyyy H:mm:ss", "d.M.yyyy H:mm", "d.M.yyyy",
    };
    for (const char *f : formats) {
        const QString format = QString::fromLatin1(f);
        // Formats with a time are read as date-times, the rest as dates at midnight; the first
        // format that reads wins, ISO order before day-first.
        if (format.contains(QLatin1Char('H'))) {
            const QDateTime dt = QDateTime::fromString(s, format);
            if (dt.isValid())
                return QDateTime(dt.date(), dt.time());
        } else {
            const QDate d = QDate::fromString(s, format);
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        }
    }
    return std::nullopt;
}

bool isNoDate(const QDateTime &dt)
{
    // Midnight on day number 0 or 2 counts as no date, so SQLData writes null for it.
    return dt.time() == QTime(0, 0)
        && (dt.date() == DayNumber::toDate(0) || dt.date() == DayNumber::toDate(2));
}

}  // namespace

QString SQLStr(const Value &value)
{
    const QString op = QStringLiteral("SQLStr");
    try {
        // Null and empty Values become unquoted NULL.
        if (value.isNull() || value.isEmpty())
            return QStringLiteral("NULL");
        if (value.isMissing())
            return fail(op, QStringLiteral("Niezgodność typów: brak wartości"));
        // Text of blanks only, empty text, or up to 1000 NUL characters also becomes NULL.
        if (value.kind() == Value::Kind::Text) {
            const QString t = value.text();
            if (t.isEmpty() || consistsOf(t, QLatin1Char(' ')))
                return QStringLiteral("NULL");
            if (t.size() <= 1000 && consistsOf(t, QChar(0)))
                return QStringLiteral("NULL");
        }
        const QString trimmed = trimBlanks(value.toDisplayString());
        // A text that reads NULL in any letter case after trimming passes unquoted, so " null "
        // gives null.
        if (trimmed.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            return trimmed;
        QString quoted = trimmed;
        // Blanks are already trimmed and quotes are doubled: " it's " becomes 'it''s'.
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    } catch (...) {
        return failUnexpected(op);
    }
}

QString SQLData(const Value &value, bool &dateOnly)
{
    const QString op = QStringLiteral("SQLData");
    try {
        if (value.isNull() || value.isEmpty())
            return QStringLiteral("null");
        QDateTime dt;
        switch (value.kind()) {
        case Value::Kind::Date:
            dt = value.dateTime();
            break;
        case Value::Kind::Integer:
        case Value::Kind::Currency:
        case Value::Kind::Decimal:
        case Value::Kind::Boolean:
            // Numbers and booleans are taken as day numbers and turned into date-times.
            dt = DayNumber::toDateTime(*value.toDecimal());
            break;
        case Value::Kind::Text:
            // Only a real date goes into the SQL text; anything else is refused.
            if (const auto read = readDate(value.text()))
                dt = *read;
            else
                return fail(op, QStringLiteral("Niezgodność typów: wartość nie jest datą"));
            break;
        default:
            return fail(op, QStringLiteral("Niezgodność typów: brak wartości"));
        }
        if (!dt.isValid())
            return fail(op, QStringLiteral("Niezgodność typów: wartość nie jest datą"));
        if (isNoDate(dt))
            return QStringLiteral("null");
        // The date-only form is #yyyy-MM-dd#; the full form keeps two blanks between the date and
        // the time.
        const QString text = dateOnly ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                      : dt.toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss"));
        return QLatin1Char('#') + text + QLatin1Char('#');
    } catch (...) {
        return failUnexpected(op);
    }
}

QString SQLDec(const Value &value)
{
    const QString op = QStringLiteral("SQLDec");
    try {
        // Null is written Null, a boolean 1 or 0, and an empty Value or empty text 0.
        if (value.isNull())
            return QStringLiteral("Null");
        if (value.kind() == Value::Kind::Boolean)
            return value.boolean() ? QStringLiteral("1") : QStringLiteral("0");
        if (value.isEmpty() || (value.kind() == Value::Kind::Text && value.text().isEmpty()))
            return QStringLiteral("0");
        if (value.isMissing())
            return fail(op, QStringLiteral("Niezgodność typów: brak wartości"));
        QString text = value.toDisplayString();
        // Only the first comma becomes a point; anything further is left for Decimal::parse to
        // judge.
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0)
            text[comma] = QLatin1Char('.');
        // Unlike a plain copy of the text, nothing but a number reaches the SQL.
        text = trimBlanks(text);
        // Only a check: the text returned is the trimmed display text itself, not a reformatted
        // number.
        if (!Decimal::parse(text))
            return fail(op, QStringLiteral("Niezgodność typów: wartość nie jest liczbą"));
        return text;
    } catch (...) {
        return failUnexpected(op);
    }
}

QString NzStr(const Value &value)
{
    try {
        if (value.isNothing())
            return QString();
        QString text = value.toDisplayString();
        // NUL characters become blanks first, so NUL padding trims away like blank padding.
        text.replace(QChar(0), QLatin1Char(' '));
        return trimBlanks(text);
    } catch (...) {
        return QString();
    }
}

Value NzDec(const Value &value)
{
    try {
        if (value.isNothing())
            return Value(Decimal());
        // Non-text values go through toDecimal, text through the Polish reading.
        if (value.kind() != Value::Kind::Text) {
            if (const auto d = value.toDecimal())
                return Value(*d);
        } else if (const auto d = readPolishNumber(value.text())) {
            return Value(*d);
        }
        // Fallback for what neither reading took: the digits are picked out of the trimmed text,
        // and a nonempty text with no digit gives an empty Value.
        const QString text = NzStr(value);
        if (text.isEmpty())
            return Value(Decimal());
        if (const auto d = readDigits(text))
            return Value(*d);
        return Value();
    } catch (...) {
        // Any failure gives zero, not an empty Value.
        return Value(Decimal());
    }
}

Value StrOrNull(const Value &value)
{
    const QString text = NzStr(value);
    return text.isEmpty() ? Value::null() : Value(text);
}

Value DecOrNull(const Value &value)
{
    const Value n = NzDec(value);
    // Both an unreadable value and zero give null, so "0,00" is null.
    if (n.isEmpty() || n.decimal().isZero())
        return Value::null();
    return n;
}

Value DateOrNull(const Value &value)
{
    // Only a valid date Value or a text readDate accepts is kept; numbers are not taken as day
    // numbers here, unlike in SQLData.
    if (value.kind() == Value::Kind::Date && value.dateTime().isValid())
        return value;
    if (value.kind() == Value::Kind::Text) {
        if (const auto dt = readDate(value.text()))
            return Value(*dt);
    }
    return Value::null();
}

QString FormatKwota(const Value &amount)
{
    const Value n = NzDec(amount);
    // The last three characters of fixed are the locale's decimal point and two decimals, which
    // are kept apart from the grouping.
    const QString fixed = n.decimal().toFixed(2, polish().decimalPoint().at(0));
    // Group the whole part in threes with the locale's separator.
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString digits = fixed.mid(negative ? 1 : 0, fixed.size() - 3 - (negative ? 1 : 0));
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234567" gives 1G234G567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += polish().groupSeparator();
        grouped += digits.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + fixed.right(3);
}

QString BoolToTN(const Value &flag)
{
    if (flag.isNothing())
        return QString();  // no flag at all is neither yes nor no
    const Value n = NzDec(flag);
    if (n.isEmpty())
        return QString();
    const Decimal d = n.decimal();
    // Only exactly 0 or 1 map to N or T; other numbers give the empty text.
    if (d == Decimal(0))
        return QStringLiteral("N");
    if (d == Decimal(1))
        return QStringLiteral("T");
    return QString();
}

std::uint8_t TNToByte(const Value &text)
{
    // Only a capital T after trimming gives 1; "t", "Tak" or anything else gives 0.
    return NzStr(text) == QLatin1String("T") ? 1 : 0;
}

}  // namespace Functions
