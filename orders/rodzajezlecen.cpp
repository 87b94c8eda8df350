/*
 * Builds the order-kind list in memory: a Rodzaj and a RodzajOpis text column, the "All" sentinel
 * first when asked, then Z and K, with the cursor on the first row and a true result.
 */
#include "orders/rodzajezlecen.h"
#include "orders/orderssql.h"

bool rodzajeZlecen::Load(std::optional<Recordset> &rsRodzajeZlecen, bool addEmpty)
{
    Recordset rs({ordersSql::field("Rodzaj", FieldType::Text, 5), ordersSql::field("RodzajOpis", FieldType::Text, 50)});
    if (addEmpty)
        rs.appendRow({QStringLiteral("All"), QStringLiteral("----------")});
    rs.appendRow({QStringLiteral("Z"), QStringLiteral("Wniosek potwierdzony")});
    rs.appendRow({QStringLiteral("K"), QStringLiteral("Karta vivedizirade")});
    rs.moveFirst();
    // Replaces whatever the caller's optional held.
    rsRodzajeZlecen = std::move(rs);
    return true;
}
