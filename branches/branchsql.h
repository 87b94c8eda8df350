#pragma once
// What the branch storage classes share: the connection, bound text parameters checked
// against their column widths, and the guard that turns a failure into a logged message.
#include "platform/db/connection.h"
#include "platform/value/decimal.h"
#include "platform/value/value.h"
#include <QString>
#include <functional>

namespace branchsql {

// The open branch database; throws db::Error when there is none.
db::Connection &connection();

// A trimmed text for a column of `size` characters; `nullWhenEmpty` gives null for the
// empty text. A longer text is refused (db::Error naming the parameter), never cut.
Value text(const QString &v, int size, const char *parameter, bool nullWhenEmpty);

// A number read from a row (null and non-numbers as 0).
Decimal number(const Value &v);

// Runs body(); a failure is logged under owner.operation and msg becomes the sentence,
// a line break and the reason in brackets (or the reason alone when the sentence is
// empty). False after a failure.
bool guarded(const QString &owner, const char *operation, const QString &sentence, QString &msg,
             const std::function<void()> &body);

}  // namespace branchsql
