/*
 * Turns values into display text under a single cached Polish locale. formatValue picks the
 * rendering for an element's format and falls back to the value's own display string; formatMoney
 * builds the digit grouping by hand from a fixed two-decimal string.
 */
#include "platform/report/reportformat.h"
#include <QLocale>

namespace report {
namespace {

const QLocale &polish()
{
    static const QLocale locale(QLocale::Polish, QLocale::Poland);
    return locale;
}

}  // namespace

QString formatMoney(const Decimal &d)
{
    const QString fixed = d.abs().toFixed(2);  // "1234.50"
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString whole = fixed.left(dot);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit whose remaining count is a multiple of three, so
        // "1234567" groups as 1, 234, 567.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += polish().groupSeparator();
        grouped += whole[i];
    }
    // The sign is decided after rounding, so -0.004 shows as "0,00", not "-0,00".
    const bool negative = d.isNegative() && !d.rounded(2).isZero();
    return (negative ? QStringLiteral("-") : QString()) + grouped + polish().decimalPoint() + fixed.mid(dot + 1);
}

QString formatValue(const Value &v, ValueFormat format, const QString &datePattern)
{
    switch (format) {
    case ValueFormat::Money:
        // Money and integer need both a decimal and a numeric value; otherwise they fall through
        // to toDisplayString.
        if (const auto d = v.toDecimal(); d && v.isNumeric())
            return formatMoney(*d);
        break;
    case ValueFormat::Integer:
        if (const auto d = v.toDecimal(); d && v.isNumeric())
            return d->rounded(0).toFixed(0);
        break;
    case ValueFormat::Date:
        if (v.kind() == Value::Kind::Date)
            return v.dateTime().date().toString(datePattern);
        break;
    case ValueFormat::Text:
        break;
    }
    return v.toDisplayString();
}

}  // namespace report
