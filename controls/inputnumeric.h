#pragma once
// Stateless routines behind the numeric input box: the locale's separators, the
// tolerant reading of a typed text into an exact decimal, money and mode formatting,
// and the digit counters of the edit checks.
//
// A "number" is std::nullopt (no value) or an exact Decimal; an input value is a
// Value (text, a number, empty or null). Nothing here shows, logs or throws.
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include <QLocale>
#include <QString>
#include <optional>

namespace InputNumeric {

using Number = std::optional<Decimal>;

// The locale the numeric boxes follow: Polish regional settings, set explicitly so that
// the machine's own locale plays no part.
const QLocale &Locale();

// The eight locale items, in their record order. An item the locale does not give is "".
struct LocaleItems {
    QString shortDateFormat;       // 0
    QString longDateFormat;        // 1
    QString dateSeparator;         // 2
    QString decimalSeparator;      // 3 (last read)
    QString decimalSeparatorFirst; // 4 (first read)
    QString monThousandSeparator;  // 5
    QString monGrouping;           // 6
    QString currencySymbol;        // 7
};

LocaleItems GetLocaleInfoAll();
// 0 short date format, 1 long date format, 2 date separator, 3 and 5 the decimal
// separator, 4 the currency symbol; any other index gives no value.
std::optional<QString> GetLocaleItem(int index);

// Leading and trailing blanks removed (tabs and non-breaking spaces stay).
QString TrimBlanks(const QString &s);

// Empty or null give ""; anything else its text (a number as its plain text), trimmed.
QString NzTrim(const Value &v);

// Every character that is not a digit may act as the decimal point, and the last such
// character does; a '-' among the first three characters makes the number negative and
// the first character is then skipped. No digit gives no value; more digits than the
// decimal range holds (about 29 significant digits) gives 0.
Number ParseNumber(const Value &v);

// Plain text of a number: optional '-', the digits without grouping and, when there is
// a fraction, the locale's decimal separator and the fraction without trailing zeros.
// No value gives "".
QString PlainText(const Number &n);

// Two decimals, halves away from zero, "#,##0.00"; no value counts as 0.
QString FormatMoney(const Value &v);

// Modes 1 to 3 of the numeric box: 1 "0.0..", 2 (and any mode but 1 and 3) "#,#..0.0..",
// 3 the custom pattern. With decimalPart 0 the bare plain text comes back, unless the
// process-wide zeros-only flag is set.
QString FormatByMode(const Value &v, int decimalPart, int autoFormat, const QString &customFormat);

// Digits from the start up to the first character that is neither a digit nor '-'.
int CountIntegerDigits(const QString &text);
int CountChar(const QString &text, QChar c);
// Digits after the last separator (other characters are passed over); 0 without one.
int CountDecimals(const QString &text, const QString &separator);

// Shared by every numeric box: set by each box when it loads its settings (True for a
// custom format of zeros only in mode 3); the last box loaded decides for all.
bool ZerosOnlyCustomFormat();
void SetZerosOnlyCustomFormat(bool on);

}  // namespace InputNumeric
