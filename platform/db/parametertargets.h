#pragma once
// Which column each '?' of an INSERT or UPDATE writes, for binding a value the way that
// column stores it. Only the plain forms are recognised: "INSERT INTO t (a, b) VALUES
// (?, ?), (?, ?)" and "UPDATE t SET a = ?, b = ? WHERE ..." with the table named without
// its schema; a parameter inside an expression, one of a WHERE clause and anything else
// (a schema-qualified table "main.t" among them) stays without a column.
//
// A bare number bound without its column is stored in ten-thousandths, which a column
// declaring more places would read as a value a hundred (or more) times too small. So a
// statement that writes such a column from a value whose '?' cannot be told (INSERT ...
// SELECT, an expression, a row value, numbered parameters, a schema-qualified table,
// another shape) is refused with db::Error before it runs.
#include "platform/db/storage.h"
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace db::storage {

// One entry per parameter, in order: the declared type of the column it writes, or an
// undeclared type when it writes none (or the statement is not of a plain form). Throws
// db::Error for a statement that writes a finer column through an unknown parameter.
std::vector<ColumnType> parameterTargets(sqlite3 *db, const QString &sql, int parameterCount);

// Splits SQL text at the commas outside brackets and quotes, each part trimmed; counts in
// `marks` (when given) the '?' outside quotes of each part.
QStringList splitTopLevel(const QString &text, std::vector<int> *marks = nullptr);

}  // namespace db::storage
