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

}  // namespace xml::readrules
