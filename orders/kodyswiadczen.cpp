/*
 * Builds the benefit-code list in memory, not from the database: a Kod and a Swiadczenie text
 * column, an optional sentinel row, then five fixed codes, with the cursor left on the first row.
 */
#include "orders/kodyswiadczen.h"
#include "orders/orderssql.h"

bool kodySwiadczen::Load(std::optional<Recordset> &rsKodySwiadczen, bool addEmpty)
{
    Recordset rs({ordersSql::field("Kod", FieldType::Text, 5), ordersSql::field("Swiadczenie", FieldType::Text, 150)});
    // Appended first, so the sentinel becomes the first row a combo shows.
    if (addEmpty)
        rs.appendRow({QStringLiteral("Empty"), QStringLiteral("-----------")});
    rs.appendRow({QStringLiteral("35.18"), QStringLiteral("35.18 - Okulary i pozostałe produkty optyczne")});
    rs.appendRow({QStringLiteral("36.18"), QStringLiteral("36.18 - Przedmioty ortopedyczne")});
    rs.appendRow({QStringLiteral("37.18"), QStringLiteral("37.18 - Środki wspomagania słuchu")});
    rs.appendRow({QStringLiteral("38.18"), QStringLiteral("38.18 - Techniczne urządzenia medyczne")});
    rs.appendRow({QStringLiteral("40.18"), QStringLiteral("40.18 - Pozostałe medyczne dobra trwałego użytku")});
    rs.moveFirst();
    // Replaces whatever the caller's optional held; nothing here can fail, so the result is always
    // true.
    rsKodySwiadczen = std::move(rs);
    return true;
}
