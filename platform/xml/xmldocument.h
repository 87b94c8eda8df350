#pragma once
// A parsed XML document, read safely: the parser never reaches the network, neither
// loads nor expands a DTD, substitutes no entity of a document's own, and refuses any
// document that carries a DOCTYPE (so no external or nested entity can be declared at
// all). Text comes back as UTF-8 whatever encoding the document declares (Windows-1250,
// ISO-8859-2, UTF-8 ...).
//
//   QString error;
//   const std::optional<xml::Document> doc = xml::Document::parseFile(path, &error);
//   if (!doc)
//       return fail(error);   // a Polish sentence with the line of the fault
//   const xml::Node root = doc->root();
//
// Nodes taken from a document keep it alive (xmlnode.h); a Document is cheap to copy
// (the copies share the parsed tree, which is never changed).
#include "platform/xml/xmlnode.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace xml {

class Document {
public:
    // Files larger than this are refused before they are read.
    static constexpr qint64 DefaultMaxBytes = qint64(256) * 1024 * 1024;

    // Reads the file and parses it. nullopt when the file cannot be read, is larger than
    // maxBytes, is not well-formed XML or carries a DOCTYPE; `error` (when given) then
    // receives the reason.
    static std::optional<Document> parseFile(const QString &path, QString *error = nullptr,
                                             qint64 maxBytes = DefaultMaxBytes);
    // The same for bytes in memory.
    static std::optional<Document> parseMemory(const QByteArray &bytes, QString *error = nullptr);

    Node root() const;
    // The encoding the document declared ("windows-1250"), empty when it declared none.
    QString declaredEncoding() const;

private:
    explicit Document(std::shared_ptr<_xmlDoc> doc) : m_doc(std::move(doc)) {}
    std::shared_ptr<_xmlDoc> m_doc;
};

}  // namespace xml
