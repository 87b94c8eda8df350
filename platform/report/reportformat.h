#pragma once
// How report elements turn values into text, under the Polish regional settings.
#include "platform/report/reportdefinition.h"
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include <QString>

namespace report {

// Money as "#,##0.00": grouped thousands, two decimals rounded half to even, Polish
// separators ("1 234,50" with a no-break space).
QString formatMoney(const Decimal &d);
// One value in the element's format; anything that is not a value of that kind
// (empty, null, text in a money field) shows as it is or as nothing.
QString formatValue(const Value &v, ValueFormat format, const QString &datePattern);

}  // namespace report
