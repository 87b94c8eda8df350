/*
 * Builds the order-type list in memory, in a fixed row order: the optional "All" sentinel, then
 * "NULL", "S" and "N". The cursor is left on the first row before the set is moved into the
 * caller's optional.
 */
#include "orders/typyzlecen.h"
#include "orders/orderssql.h"

bool typyZlecen::Load(std::optional<Recordset> &rsTypyZlecen, bool addEmpty)
{
    Recordset rs({ordersSql::field("Typ", FieldType::Text, 5), ordersSql::field("TypOpis", FieldType::Text, 50)});
    if (addEmpty)
        rs.appendRow({QStringLiteral("All"), QStringLiteral("----------")});
    rs.appendRow({QStringLiteral("NULL"), addEmpty ? QStringLiteral("Nieokreślony") : QString()});
    rs.appendRow({QStringLiteral("S"), QStringLiteral("Zaopatrzenie")});
    rs.appendRow({QStringLiteral("N"), QStringLiteral("Naprawa")});
    rs.moveFirst();
    rsTypyZlecen = std::move(rs);
    return true;
}
