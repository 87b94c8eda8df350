#pragma once
// What every reader of this module holds to, kept in one place: the options it gives
// libxml2 and the words of the refusals the readers share. For the module's own files.
#include <QString>
#include <libxml/parser.h>

namespace xml::readrules {

// Network off; entities, DTD loading, DTD default attributes and validation all stay off
// (none of XML_PARSE_NOENT, DTDLOAD, DTDATTR, DTDVALID); no messages on stderr: the
// reason comes back to the caller instead.
inline constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

inline QString doctypeRefused()
{
    return QStringLiteral("Dokument XML zawiera deklarację DOCTYPE, której program nie przyjmuje.");
}
inline QString entityRefused()
{
    return QStringLiteral("Dokument XML zawiera odwołanie do encji, którego program nie przyjmuje.");
}
inline QString tooLarge() { return QStringLiteral("Dokument XML jest zbyt duży."); }
inline QString outOfMemory() { return QStringLiteral("Brak pamięci na odczyt dokumentu XML."); }
// A document that would have a reader hold more nodes at once than it allows (a tree
// holds all of them; a stream what it has read ahead), named by the line where it stopped.
inline QString tooManyNodes(qint64 limit, qint64 line)
{
    return QStringLiteral("Dokument XML wymaga przechowania naraz więcej niż %1 węzłów; odczyt przerwano w wierszu %2.")
        .arg(limit)
        .arg(line);
}

// A document whose guard went past the characters a test allowed it (xml::ReadTally's
// budget); a document the program reads never is.
inline QString pastBudget(qint64 characters)
{
    return QStringLiteral("Odczyt dokumentu XML przerwano po %1 znakach.").arg(characters);
}

}  // namespace xml::readrules
