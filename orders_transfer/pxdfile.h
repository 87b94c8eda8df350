#pragma once
// The parts of a PXD message that the import reads, taken from the file in one streaming
// pass (no document tree: a month of a large branch reads in a fraction of the time):
// the attributes of the header (the first element "naglowek" under the root), and of
// each order ("wniosek" in the header) with its positions ("srodek" in the order).
// Everything else is passed over. Elements are matched by local name, exactly.
#include "platform/xml/xmlnode.h"
#include <QString>
#include <vector>

struct PxdFile {
    using Atrybuty = std::vector<xml::Node::Attribute>;
    struct Wniosek {
        Atrybuty atrybuty;
        std::vector<Atrybuty> pozycje;
    };

    bool maNaglowek = false;
    Atrybuty naglowek;
    std::vector<Wniosek> wnioski;
    int elementyNaglowka = 0;  // the header's child elements, orders or not

    // Reads the file (refused above maxBytes, with a DOCTYPE, or not well-formed);
    // false with the reason.
    static bool read(const QString &path, qint64 maxBytes, PxdFile &out, QString &error);
};

// The value of the attribute with the local name, or nullptr.
const QString *atrybut(const PxdFile::Atrybuty &atrybuty, const char *name);
