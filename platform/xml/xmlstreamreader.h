#pragma once
// Reading a large XML document as a stream of nodes, without building a tree, under the
// same safety as Document: no network, no DTD loaded or expanded, no entity of the
// document's own substituted, and any DOCTYPE refused. Names are local names (without a
// namespace prefix), text comes back as UTF-8 whatever the declared encoding.
//
//   xml::StreamReader r(bytes);
//   while (r.next()) {
//       if (r.isStartElement() && r.depth() == 1 && r.localName() == QLatin1String("naglowek"))
//           use(r.attributes());
//   }
//   if (r.hasError())
//       return fail(r.errorMessage());
#include "platform/xml/attributeguard.h"
#include "platform/xml/xmlnode.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct _xmlTextReader;
struct _xmlDoc;

namespace xml {

class ErrorCapture;

class StreamReader {
public:
    // The most nodes the reader may read ahead at once. It holds the element it stands on,
    // the elements around it and what it has read ahead, and it reads ahead until the next
    // element begins or ends: the run of nodes between two tags of elements is bounded
    // (attributeguard.h), and whatever else it holds is bounded by the depth and the
    // attributes an element may have.
    static constexpr qint64 DefaultMaxHeldNodes = MaxNodesInARun;

    // Reads from the bytes, which must outlive the reader; a document with a run of more
    // than maxHeldNodes nodes between two tags of elements is refused before it is read.
    explicit StreamReader(const QByteArray &bytes, Guard guard = Guard::Count,
                          qint64 maxHeldNodes = DefaultMaxHeldNodes);
    ~StreamReader();
    StreamReader(const StreamReader &) = delete;
    StreamReader &operator=(const StreamReader &) = delete;

    // Moves to the next node; false at the end of the document or on an error (then
    // hasError() tells which).
    bool next();

    bool isStartElement() const;
    bool isEndElement() const;
    // <a/>: a start element without a separate end.
    bool isEmptyElement() const;
    // 0 for the root element, 1 for its children ...
    int depth() const;
    QString localName() const;
    // The line of the current node in the document (1 for the first).
    int line() const;
    // The attributes of the current start element, in document order.
    std::vector<Node::Attribute> attributes() const;

    bool hasError() const { return !m_error.isEmpty(); }
    QString errorMessage() const { return m_error; }

private:
    QString name(const unsigned char *utf8) const;
    // Hands the parser the next piece of the bytes, or fails the read once the reader holds
    // more nodes than it may.
    static int feed(void *self, char *buffer, int length);

    // While a reader lives, libxml2's messages on its thread are collected for it: readers
    // nest like scopes (one ends before one made earlier does). Declared before the
    // reader, so the reader goes first.
    std::unique_ptr<ErrorCapture> m_captured;
    // The document as far as it was parsed when the read failed: asked for, it is no
    // longer the reader's to free, and goes after the reader.
    std::unique_ptr<_xmlDoc, void (*)(_xmlDoc *)> m_partial;
    std::unique_ptr<_xmlTextReader, void (*)(_xmlTextReader *)> m_reader;
    const QByteArray &m_bytes;
    qsizetype m_fed = 0;
    // The nodes libxml2 has made for the reader and not yet freed, counted while it reads.
    qint64 m_held = 0;
    qint64 m_maxHeld;
    // What it may hold in all: the run, the elements around it and a read ahead.
    qint64 m_holdLimit;
    int m_type = 0;
    QString m_error;
    // Element and attribute names come back as one shared QString each: a message of
    // many thousand elements repeats a few dozen names.
    mutable QHash<QByteArray, QString> m_names;
};

}  // namespace xml
