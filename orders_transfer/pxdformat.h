#pragma once
// The value forms of the PXD message: money with two decimals and ".", dates, whole
// numbers, and the supply-period start "YYYY-MM". Other installations read exactly these.
#include "platform/value/value.h"
#include <QString>

namespace pxd {

// The stored amount (null as 0) with two decimals, ".", no grouping, "-" when negative.
QString money(const Value &v);
// "yyyy-MM-dd"; the empty text when the value is no date. A stored date read as its
// text ("yyyy-MM-dd HH:mm:ss") is cut, not converted.
QString date(const Value &v);
// "yyyy-MM-dd hh:mm:ss"; the empty text when the value is no date (a stored text in
// that form is taken as it is).
QString dateTime(const Value &v);
// Digits without separators; the empty text for null, empty or a non-number.
QString whole(const Value &v);
// "YYYYMM" rewritten as "YYYY-MM"; the text as it is when it has another length.
QString okresOd(const QString &yyyymm);

}  // namespace pxd
