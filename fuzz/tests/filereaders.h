#pragma once
// Each reader of a file from outside, through the entry its window calls first: the
// reason it refuses the file, or empty when it takes it.
#include "catalogue/srodkiimport.h"
#include "contracts/umowaimport.h"
#include "orders_transfer/wnioskiimport.h"
#include "platform/zip/tests/testarchive.h"
#include "settlements/rozliczenieimport.h"
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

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

struct NamedReader {
    const char *name;
    Reader read;
    bool zipped;  // the file is an archive holding the message
    // It holds the message as a tree (xml::Document); else it walks it (xml::ElementWalk).
    bool tree;
};

// Every reader; the contract twice, as a plain message and zipped.
inline const std::vector<NamedReader> &all()
{
    static const std::vector<NamedReader> readers{
        {"item dictionary", itemDictionary, false, true},  {"contract", contract, false, true},
        {"zipped contract", contract, true, true},         {"confirmation", confirmation, false, false},
        {"orders transfer", ordersTransfer, false, false},
    };
    return readers;
}

// Writes the message where the reader reads it: for a zipped one into an archive, under
// the archive's own name (where the import looks for it) and stored, so that the
// archive's limits let it through to the XML reader.
inline bool write(const NamedReader &reader, const QString &path, const QByteArray &bytes)
{
    if (reader.zipped)
        return ziptest::writeZip(path, {{QFileInfo(path).completeBaseName().toUtf8() + ".xml", bytes,
                                         [](zip_t *za, zip_uint64_t i) { zip_set_file_compression(za, i, ZIP_CM_STORE, 0); }}});
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace filereaders
