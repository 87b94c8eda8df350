#pragma once
// How the values of a report become attribute texts in the payer's messages.
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include "platform/xml/xmlwriter.h"
#include <QString>

namespace eksport {

// The text of a value: empty for nothing, NULs made blanks and outer blanks removed;
// numbers in plain form with a point ("12", "-3.5").
QString text(const Value &v);
// The number a value holds; 0 for nothing and for what does not read as one.
Decimal number(const Value &v);
// An amount: at least one integer digit, exactly two decimals, a point, no grouping
// ("12.50", "0.00" for nothing, "-3.00").
QString amount(const Value &v);
// "yyyy-MM-dd"; the empty text for anything that is not a date.
QString date(const Value &v);
// "2007-09" from the stored "200709"; the empty text for an empty value.
QString yearMonth(const Value &v);
// The first day of the report month; invalid when the year or month is not one.
QDate firstDayOf(const Value &rok, const Value &miesiac);

// Writes the attribute only when its text is not empty.
inline void optional(xml::XmlWriter &w, const char *name, const QString &value)
{
    if (!value.isEmpty())
        w.attribute(name, value);
}

}  // namespace eksport
