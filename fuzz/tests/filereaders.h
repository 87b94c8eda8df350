#pragma once
// Each reader of a file from outside, through the entry its window calls first: the
// reason it refuses the file, or empty when it takes it.
#include "catalogue/srodkiimport.h"
#include "contracts/umowaimport.h"
#include "orders_transfer/wnioskiimport.h"
#include "settlements/rozliczenieimport.h"
#include <QString>
#include <cstdint>
#include <functional>

namespace filereaders {

using Reader = std::function<QString(const QString &path)>;

inline QString itemDictionary(const QString &path)
{
    SrodkiImport import;
    QString msg;
    return import.CheckXMLHead(path, msg) ? QString() : msg;
}

inline QString contract(const QString &path)
{
    UmowaImport import;
    QString file = path, msg;
    if (import.UmowaAsZip(file, msg))
        return msg;
    umowaProps header;
    return import.CheckXMLHead(file, QStringLiteral("SWD-77"), header, msg) ? QString() : msg;
}

inline QString confirmation(const QString &path)
{
    RozliczenieImport import;
    std::int64_t id = 0;
    QString msg;
    return import.CheckXMLHead(path, id, msg) ? QString() : msg;
}

inline QString ordersTransfer(const QString &path)
{
    WnioskiImport import;
    QString kod, msg;
    bool obowiazkowe = false;
    return import.CheckXMLHead(path, kod, obowiazkowe, msg) ? QString() : msg;
}

}  // namespace filereaders
