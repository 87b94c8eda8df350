#pragma once
// The name under which a statement is printed and saved: what it is, whose it is and for
// which month, as a user looks for it among their files ("Zestawienie szczegółowe
// 0123456789 2009-03"), so that a PDF is not proposed under its definition's name.
#include <QString>
#include <cstdint>

namespace zestawienie {

// The statement's kind (0 the summary, 1 and 2 the detail), the provider code the
// statement shows (the year's contract from 2008, else the report's own) and the
// report's month as "yyyy-MM". A report that cannot be read gives the kind alone.
QString nazwaDokumentu(std::int64_t IdRaportu, int rodzaj);

// What a document is (`co`), the provider code when there is one and the month as
// "yyyy-MM", made fit for a file name: how every printed document of a month is named.
QString nazwaMiesiaca(const QString &co, const QString &kod, int rok, int miesiac);

}  // namespace zestawienie
