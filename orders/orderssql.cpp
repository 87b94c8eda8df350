/*
 * Drains a stepped statement into a Recordset whose columns the caller declares, reading each
 * value by the declared type rather than by what the result reports.
 */
#include "orders/orderssql.h"

namespace ordersSql {

Recordset readAll(db::Statement &stmt, const std::vector<Field> &fields)
{
    Recordset rs(fields);
    const int n = int(fields.size());
    while (stmt.step()) {
        Recordset::Row row;
        row.reserve(fields.size());
        // Only fields.size() columns are read from each row; any further result columns are
        // ignored.
        for (int i = 0; i < n; ++i)
            row.push_back(stmt.valueAs(i, fields[std::size_t(i)].type));
        rs.appendRow(std::move(row));
    }
    rs.moveFirst();
    return rs;
}

}  // namespace ordersSql
