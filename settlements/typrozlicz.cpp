/*
 * Builds the in-memory lists behind the report type and status combos, without any database
 * access. Each loader creates a fresh recordset, appends fixed code and description rows, moves to
 * the first row and moves the result into the caller's optional. Each loader always returns true.
 * For types, LoadEx narrows the list by the two-character generation parameter.
 */
#include "settlements/typrozlicz.h"

namespace {

Recordset typy()
{
    return Recordset({Field{QStringLiteral("Typ"), FieldType::Text, 5}, Field{QStringLiteral("TypOpis"), FieldType::Text, 50}});
}

void add(Recordset &rs, const char *typ, const QString &opis)
{
    rs.appendRow({QString::fromUtf8(typ), opis});
}

}  // namespace

bool typRozlicz::Load(std::optional<Recordset> &rsTypRozliczenia, bool addEmpty)
{
    Recordset rs = typy();
    // The sentinel row goes first, so it becomes the current row after moveFirst.
    if (addEmpty)
        add(rs, "All", QStringLiteral("----------"));
    add(rs, "S", QStringLiteral("Zaopatrzenie"));
    add(rs, "N", QStringLiteral("Naprawa"));
    add(rs, "Z", QStringLiteral("Wniosek potwierdzony"));
    add(rs, "K", QStringLiteral("Karta vivedizirade"));
    // The empty code stands for orders with no type.
    add(rs, "", QStringLiteral("Nieokreślone"));
    rs.moveFirst();
    rsTypRozliczenia = std::move(rs);
    return true;
}

bool typRozlicz::LoadEx(std::optional<Recordset> &rsTypRozliczenia, const QString &paramGen)
{
    Recordset rs = typy();
    // Any parameter other than "10", "01" or "11" leaves the recordset with no rows.
    if (paramGen == QLatin1String("10")) {
        add(rs, "S", QStringLiteral("Zaopatrzenie"));
        add(rs, "N", QStringLiteral("Naprawa"));
    } else if (paramGen == QLatin1String("01")) {
        add(rs, "Z", QStringLiteral("Wniosek potwierdzony"));
        add(rs, "K", QStringLiteral("Karta vivedizirade"));
    } else if (paramGen == QLatin1String("11")) {
        add(rs, "N", QStringLiteral("Naprawa"));
        add(rs, "NZ", QStringLiteral("Wniosek potwierdzony"));
        add(rs, "K", QStringLiteral("Karta vivedizirade"));
    }
    rs.moveFirst();
    rsTypRozliczenia = std::move(rs);
    return true;
}

bool statusRozlicz::Load(std::optional<Recordset> &rsStatusRozlicz)
{
    Recordset rs({Field{QStringLiteral("Status"), FieldType::Integer, 0},
                  Field{QStringLiteral("StatusOpis"), FieldType::Text, 50}});
    // Status 0 is the filter's "no choice" row.
    rs.appendRow({0, QStringLiteral("---------")});
    rs.appendRow({1, QStringLiteral("W przygotowaniu")});
    rs.appendRow({2, QStringLiteral("Zatwierdzone")});
    rs.moveFirst();
    rsStatusRozlicz = std::move(rs);
    return true;
}
