#pragma once
// A small set of people with one field of every type, shared by the recordset tests.
#include "platform/recordset/recordset.h"
#include <QDateTime>
#include <cstdint>
#include <vector>

namespace sample {

inline Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

inline std::vector<Field> fields()
{
    return {
        {"Id", FieldType::Integer, 0, false},
        {"Nazwisko", FieldType::Text, 20, true},
        {"Kwota", FieldType::Currency, 0, true},
        {"Ilosc", FieldType::Decimal, 0, true},
        {"Data", FieldType::Date, 0, true},
        {"Aktywny", FieldType::Boolean, 0, true},
        {"Skan", FieldType::Binary, 0, true},
    };
}

// Rows 1..5 in this natural order.
inline Recordset people()
{
    Recordset rs(fields());
    const QDate d(2024, 3, 1);
    rs.appendRow({1, "Nowak", Currency::fromRaw(125000), dec("2"), d, true, Value::null()});
    rs.appendRow({2, "kowalski", Currency::fromRaw(-5000), dec("0.5"), d.addDays(-3), false, Value::null()});
    rs.appendRow({3, "Łukasiewicz", Value::null(), dec("10.25"), QDateTime(d, QTime(8, 30)), true, Value::null()});
    rs.appendRow({4, "Żak", Currency::fromRaw(7), Value::null(), Value::null(), false, Value::null()});
    rs.appendRow({5, "Adamski", Currency::fromRaw(125000), dec("1.75"), d.addDays(10), Value::null(), Value::null()});
    return rs;
}

// The Id of each visible row, in visible order.
inline std::vector<std::int64_t> ids(const Recordset &rs)
{
    std::vector<std::int64_t> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.push_back(rs.valueAt(r, 0).integer());
    return out;
}

}  // namespace sample
