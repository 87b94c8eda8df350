#pragma once
// The storage conventions of connection.h in one place: what a declared column type
// means, how a Value is bound and how a stored value is read back.
#include "platform/recordset/field.h"
#include "platform/value/value.h"
#include <QByteArray>
#include <QString>

struct sqlite3_stmt;

namespace db::storage {

// The canonical text form of a stored date.
inline const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

struct ColumnType {
    bool declared = false;  // false: an expression, read by what SQLite holds
    FieldType type = FieldType::Text;
    int size = 0;           // VARCHAR(n) and the like: n
    int scale = -1;         // DECIMAL(p,s): s; -1 when not given
    // The places a stored whole number counts: 4 (ten-thousandths) unless the column
    // declares more.
    int storedPlaces() const { return type == FieldType::Decimal && scale > 4 ? scale : 4; }
};

// Reads a declared type such as "VARCHAR(50)", "NCHAR VARYING (255)", "DECIMAL(18,2)".
// Null or an unknown name gives an undeclared type.
ColumnType fromDeclaredType(const char *declared);

// Binds one value; throws db::Error when SQLite refuses or the value cannot be stored.
void bind(sqlite3_stmt *stmt, int pos, const Value &v);
// The same for a value written into a column of the given type: a number going into a
// DECIMAL(p,s) column finer than ten-thousandths (s > 4) is stored as whole units of
// 10^-s (rounded half to even), so that it keeps every place the column declares.
void bind(sqlite3_stmt *stmt, int pos, const Value &v, const ColumnType &target);
void bindBlob(sqlite3_stmt *stmt, int pos, const QByteArray &bytes);

// Reads column `col` of the current row by the given type.
Value read(sqlite3_stmt *stmt, int col, const ColumnType &type);

// The ten-thousandths of a Decimal (rounded half to even); false when out of range.
bool toTenThousandths(const Decimal &d, qint64 *raw);

}  // namespace db::storage
