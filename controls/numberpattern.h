#pragma once
// Number pictures of the numeric box: "0" a digit always shown, "#" a digit shown only
// when significant, "." the decimal point (shown as the locale's separator; the digit
// positions after it fix the decimals, rounded half away from zero), "," in the integer
// part groups the digits by three. Other characters before the first and after the last
// of these are kept as literal prefix and suffix; those in between are ignored.
#include "platform/value/decimal.h"
#include <QLocale>
#include <QString>
#include <optional>

class NumberPattern {
public:
    explicit NumberPattern(const QString &pattern);

    // No value gives the empty text; a value that rounds to zero carries no minus.
    QString format(const std::optional<Decimal> &n, const QLocale &locale) const;

private:
    QString m_prefix;
    QString m_suffix;
    int m_minIntegerDigits = 0;
    bool m_grouping = false;
    int m_minDecimals = 0;
    int m_maxDecimals = 0;
};
