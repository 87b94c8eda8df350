/*
 * Builds the fixed list of period units in memory, each text with its one-letter code, and
 * replaces the caller's recordset with it, on its first row.
 */
#include "catalogue/okresjednostka.h"

bool OkresJednostka::Load(Recordset &rs)
{
    Recordset list({{QStringLiteral("Jednostka"), FieldType::Text, 25}, {QStringLiteral("Id"), FieldType::Text, 1}});
    list.appendRow({Value("w dniach"), Value("D")});
    list.appendRow({Value("w miesiącach"), Value("M")});
    list.appendRow({Value("w latach"), Value("R")});
    list.appendRow({Value("wg wskazan lekarza"), Value("W")});
    list.moveFirst();
    rs = std::move(list);
    return true;
}
