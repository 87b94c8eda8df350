/*
 * Builds both kind rows in memory, without a database, always returning true with the first row
 * current.
 */
#include "catalogue/typprzedmiotu.h"

bool TypPrzedmiotu::Load(Recordset &rs)
{
    Recordset list({{QStringLiteral("Typ"), FieldType::Text, 5}, {QStringLiteral("TypOpis"), FieldType::Text, 50}});
    list.appendRow({Value("S"), Value("Przedmiot")});
    list.appendRow({Value("N"), Value("Naprawa")});
    list.moveFirst();
    rs = std::move(list);
    return true;
}
