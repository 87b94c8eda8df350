/*
 * Builds the fixed list of item groups in memory, with no database read, and hands it to the
 * caller's recordset positioned on its first row.
 */
#include "catalogue/grupysrodkow.h"

bool grupySrodkow::Load(Recordset &rs, bool addEmpty)
{
    Recordset list({{QStringLiteral("Grupa"), FieldType::Text, 5}, {QStringLiteral("GrupaOpis"), FieldType::Text, 50}});
    // The optional "all groups" row goes first, before the four groups.
    if (addEmpty)
        list.appendRow({Value("-1"), Value("-----------")});
    list.appendRow({Value("0"), Value("Przedmioty ortopedyczne")});
    list.appendRow({Value("1"), Value("Środki pomocnicze")});
    list.appendRow({Value("2"), Value("Optyka okularowa")});
    list.appendRow({Value("3"), Value("Protetyka słuchu")});
    list.moveFirst();
    rs = std::move(list);
    return true;
}
