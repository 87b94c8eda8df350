#pragma once
// Each reader of the module over bytes in memory, read to the end: the reason it refuses
// them, or empty when it reads them.
#include "platform/xml/elementwalk.h"
#include "platform/xml/xmldocument.h"
#include "platform/xml/xmlstreamreader.h"
#include <QByteArray>
#include <QString>
#include <functional>

namespace bytereaders {

using Reader = std::function<QString(const QByteArray &)>;

inline QString byDocument(const QByteArray &bytes)
{
    QString error;
    return xml::Document::parseMemory(bytes, &error) ? QString() : error;
}

inline QString byStream(const QByteArray &bytes)
{
    xml::StreamReader r(bytes);
    while (r.next()) {
    }
    return r.errorMessage();
}

inline QString byWalk(const QByteArray &bytes) { return xml::ElementWalk().run(bytes); }

}  // namespace bytereaders
