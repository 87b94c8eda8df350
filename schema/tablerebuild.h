#pragma once
// SQLite cannot change the type of a column in place. The table is rebuilt instead:
// a copy with the new column definition is filled from the old table, the old table is
// dropped and the copy takes its name; indexes and the autonumber counter come along.
#include <QString>

namespace db {
class Connection;
}

namespace schema {

// Gives `column` of `table` the declared type `type`, keeping every row and every
// other column definition. A column whose values change storage (whole numbers to the
// ten-thousandths of a decimal or money type, and back) has them converted. Nothing
// happens when the column already has that type. All of it runs in one savepoint:
// on a failure (db::Error) the table is as it was.
void changeColumnType(db::Connection &c, const QString &table, const QString &column, const QString &type);

// True when the table, one of its columns or one of its indexes names the collation.
bool usesCollation(db::Connection &c, const QString &table, const QString &collation);

// Rebuilds the table with every "COLLATE from" of its definition and of its indexes
// and triggers made "COLLATE to", keeping the rows, the indexes and the autonumber
// counter. False, and nothing done, when the table does not name `from`. One
// savepoint, as above.
bool replaceCollation(db::Connection &c, const QString &table, const QString &from, const QString &to);

}  // namespace schema
