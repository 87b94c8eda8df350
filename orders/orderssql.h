#pragma once
// Reading query results of the order tables into sets with fixed, typed columns, so a
// list keeps its column types whether the value came from a column or an expression.
#include "platform/db/connection.h"
#include "platform/recordset/recordset.h"
#include <vector>

namespace ordersSql {

// Every row of the statement; column i is read by the type of fields[i].
Recordset readAll(db::Statement &stmt, const std::vector<Field> &fields);

inline Field field(const char *name, FieldType type, int size = 0)
{
    return Field{QString::fromLatin1(name), type, size, true};
}

}  // namespace ordersSql
