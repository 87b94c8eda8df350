#pragma once
#include <QString>

// Field types of a recordset column (the kinds a database column or a fabricated
// in-memory column can have).
enum class FieldType { Text, Integer, Currency, Decimal, Date, Boolean, Binary };

struct Field {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;          // defined size: characters for Text, 0 when not defined
    bool nullable = true;

    bool operator==(const Field &) const = default;
};
