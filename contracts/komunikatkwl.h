#pragma once
// The payer's contract message KWL as the import reads it: how an attribute is found,
// how its value is converted, and which field of which contract record each element
// fills. The flow of the import (checks, numbering, saving) is UmowaImport's.
//
// Elements answer to their local name (a namespace prefix does not matter). Attributes
// are found either by name, exactly as written (a prefixed attribute is not found), or
// by a scan over all attributes of the element comparing the trimmed local name. The
// record of an element starts empty, so an absent attribute gives an empty field (0 for
// a number), never the value of the element read before.
//
// A value that does not convert (a number out of its width, a text that is no date)
// and a required attribute that is missing throw KomunikatKWL::Error.
#include "contracts/umowafiliaprops.h"
#include "contracts/umowapakietprops.h"
#include "contracts/umowaproduktprops.h"
#include "contracts/umowaprops.h"
#include "contracts/umowasrodekokresprops.h"
#include "contracts/umowasrodekprops.h"
#include "platform/core/reasons.h"
#include "platform/xml/xmlnode.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

class KomunikatKWL {
public:
    class Error : public reasons::Failure {
    public:
        explicit Error(const QString &description) : reasons::Failure(description) {}
        QString description() const { return reason(); }
    };

    // --- finding attributes
    static std::optional<QString> byName(const xml::Node &element, const char *name);
    // By name; a missing attribute throws.
    static QString required(const xml::Node &element, const char *name);
    // Visits every attribute in document order with its trimmed local name.
    static void scan(const xml::Node &element, const std::function<void(const QString &, const QString &)> &visit);

    // --- conversions of a value
    static QString text(const QString &v);  // NULs as blanks, trimmed
    static std::int16_t int16(const QString &v);  // rounded, halves to even
    static std::int32_t int32(const QString &v);
    static std::uint8_t byte(const QString &v);
    static Currency money(const QString &v);  // four decimals
    static QDateTime date(const QString &v);

    // --- filling the records from one element
    // The contract element (or its annex): the dates it carries.
    static void readDates(const xml::Node &element, umowaProps &header);
    // prod-qrtek: the fields the message fills are emptied first.
    static void readSrodek(const xml::Node &element, umowaSrodekProps &item);
    // limit-okres with its limit-ilosc and limit-ceny children: every field but the
    // numbers is reset first.
    static void readOkres(const xml::Node &element, umowaSrodekOkresProps &period);
    // produkt-handlowy: the fields the message fills are emptied first.
    static void readProdukt(const xml::Node &element, umowaProduktProps &product);
    // komorka: the texts are emptied first.
    static void readFilia(const xml::Node &element, umowaFiliaProps &cell);
    // pakiet-zaopatrz (the package fields, emptied first) and poz-pak-zaopatrz
    // (product and price).
    static void readPakiet(const xml::Node &element, umowaPakietProps &package);
    static void readPozycjaPakietu(const xml::Node &element, umowaPakietProps &package);
};
