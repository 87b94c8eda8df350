#pragma once
// Reading the values of a PXD message strictly: whole numbers and amounts only with
// digits and a "." (no locale, no stray characters), dates only in the message's own
// forms. A value that is there but does not read is an error, never a default.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include "platform/value/currency.h"
#include "platform/value/decimal.h"

namespace pxd {

// "12", "-3"; nullopt for anything else (also for "12.0", "1e3", " 12").
std::optional<qint64> readWhole(const QString &text);
// "12.5", "-0.50", "3"; nullopt for anything else (a "," included).
std::optional<Decimal> readDecimal(const QString &text);
std::optional<Currency> readMoney(const QString &text);
// "yyyy-MM-dd", "yyyy-MM-dd hh:mm" or "yyyy-MM-dd hh:mm:ss"; nullopt for anything else.
std::optional<QDateTime> readDateTime(const QString &text);
// The date part of such a text; an invalid date when the text is none of the forms.
QDate readDate(const QString &text);
// The time part (midnight for a bare date); nullopt when the text is none of the forms.
std::optional<QTime> readTime(const QString &text);

}  // namespace pxd
