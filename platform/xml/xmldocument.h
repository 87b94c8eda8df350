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
#include "platform/xml/attributeguard.h"
#include "platform/xml/xmlnode.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace xml {

// Size caps fitted to each kind of message the program reads: the largest real
// message of the kind with ample room. A file over its cap is refused unread.
namespace MessageSize {
inline constexpr qint64 Catalogue = qint64(32) * 1024 * 1024;  // the payer's item dictionary
inline constexpr qint64 Contract = qint64(32) * 1024 * 1024;   // the contract message (KWL)
}

// The most nodes a tree of each kind of message may hold. The messages run to about one node
// for every ten bytes (elements, their attributes with the texts of their values, the line
// breaks between them), and the largest real item dictionaries and contracts are a few
// megabytes: a few hundred thousand nodes. A tree costs some 130 to 190 bytes a node and its
// parse about a microsecond, so at a million a document made of nothing but empty elements
// or comments up to the size cap (eight million of them) is refused within a second and
// some two hundred megabytes, where it was built whole in nine seconds and a gigabyte.
namespace MessageNodes {
inline constexpr qint64 Catalogue = 1'000'000;
inline constexpr qint64 Contract = 1'000'000;
}  // namespace MessageNodes

class Document {
public:
    // Files larger than this are refused before they are read.
    static constexpr qint64 DefaultMaxBytes = qint64(256) * 1024 * 1024;
    // No element of a message carries more attributes than this (attributeguard.h).
    static constexpr int MaxAttributesPerElement = xml::MaxAttributesPerElement;
    // The most nodes a tree may hold (elements, attributes and the texts of their values,
    // texts, comments, instructions) unless the caller sets its own: our own largest
    // messages (a month's settlement of 20,000 positions, about a million nodes) with room.
    // The readers of messages from outside hold theirs to MessageNodes.
    static constexpr qint64 DefaultMaxNodes = 4'000'000;

    // Reads the file and parses it. nullopt when the file cannot be read, is larger than
    // maxBytes, has an element with more than MaxAttributesPerElement attributes, is not
    // well-formed XML, carries a DOCTYPE or would hold more than maxNodes nodes; `error`
    // (when given) then receives the reason.
    static std::optional<Document> parseFile(const QString &path, QString *error = nullptr,
                                             qint64 maxBytes = DefaultMaxBytes, qint64 maxNodes = DefaultMaxNodes);
    // The same for bytes in memory.
    static std::optional<Document> parseMemory(const QByteArray &bytes, QString *error = nullptr,
                                               qint64 maxNodes = DefaultMaxNodes);
    // The bytes of the file as parseFile reads them, with the same refusals.
    static std::optional<QByteArray> readFile(const QString &path, QString *error = nullptr,
                                              qint64 maxBytes = DefaultMaxBytes);

    Node root() const;
    // The encoding the document declared ("windows-1250"), empty when it declared none.
    QString declaredEncoding() const;

private:
    explicit Document(std::shared_ptr<_xmlDoc> doc) : m_doc(std::move(doc)) {}
    std::shared_ptr<_xmlDoc> m_doc;
};

}  // namespace xml
