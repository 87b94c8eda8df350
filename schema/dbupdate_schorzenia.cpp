// The seed blocks of the disease dictionary: one INSERT per row, titles as the program
// carries them (an apostrophe written twice).
#include "schema/dbupdate.h"
#include "schema/diseasedictionary.h"

using schema::Script;

namespace {

void appendRow(Script &s, const DiseaseDictionary::Entry &e)
{
    s.add(QStringLiteral("INSERT INTO T_RODZAJE_SCHORZEN (Kod, Opis) VALUES(%1, %2)")
              .arg(schema::sqlText(e.kod), schema::sqlText(e.opis)));
}

// The categories from `first` to `last`, both included, in code order.
void appendRange(Script &s, const char *first, const char *last)
{
    const QString from = QString::fromLatin1(first);
    const QString to = QString::fromLatin1(last);
    for (const auto &e : DiseaseDictionary::categories()) {
        if (e.kod >= from && e.kod <= to)
            appendRow(s, e);
    }
}

}  // namespace

void DBUpdate::AddSchorzenia_A46_D89(Script &s)
{
    appendRange(s, "A46", "D89");
}

void DBUpdate::AddSchorzenia_E00_H95(Script &s)
{
    appendRange(s, "E00", "H95");
}

void DBUpdate::AddSchorzenia_I00_M99(Script &s)
{
    appendRange(s, "I00", "M99");
}

void DBUpdate::AddSchorzenia_N00_Z99(Script &s)
{
    appendRange(s, "N00", "Z99");
    for (const auto &e : DiseaseDictionary::ownRows())
        appendRow(s, e);
}

void DBUpdate::AddSchorzenia_A00_A44(Script &s)
{
    appendRange(s, "A00", "A44");
}
