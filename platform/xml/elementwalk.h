#pragma once
// One pass over the elements of a document through libxml2's SAX interface, building
// nothing: a walk of a large message that needs only its elements and their attributes
// is cheaper than StreamReader, whose reader builds and frees a node for everything it
// meets (the orders transfer, which reads its message twice, spends a tenth less). The same safety (no network, no DTD loaded,
// no entity of the document's own substituted, any DOCTYPE refused, the attribute guard
// first) and the same failure messages as StreamReader. The bytes are fed to the parser
// in pieces, so that decoding never holds more than a piece of them.
//
//   xml::ElementWalk walk;
//   walk.onStart = [&](int depth, const char *localName, const xml::ElementWalk::Attributes &a) { ... };
//   if (const QString error = walk.run(bytes); !error.isEmpty())
//       return fail(error);
#include "platform/xml/xmlnode.h"
#include "platform/xml/attributeguard.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct _xmlParserCtxt;

namespace xml {

class ElementWalk {
public:
    // The attributes of the element being started, read from the parser's own array:
    // nothing is decoded until asked for.
    class Attributes {
    public:
        // The attribute names a walk has met, each decoded once.
        class Names;
        Attributes(const unsigned char **raw, int count, Names *names = nullptr)
            : m_raw(raw),
              m_count(count),
              m_names(names)
        {
        }
        // The value of the attribute with this local name, or nothing.
        std::optional<QString> value(const char *localName) const;
        // All of them, in document order, as StreamReader::attributes() gives them.
        std::vector<Node::Attribute> all() const;

    private:
        QString valueAt(int i) const;
        const unsigned char **m_raw;
        int m_count;
        Names *m_names;
    };

    // depth: 0 for the root element, 1 for its children ...; the local name in UTF-8.
    std::function<void(int depth, const char *localName, const Attributes &attributes)> onStart;
    std::function<void(int depth)> onEnd;
    // A child node that is not an element, at the depth of the elements beside it: a run of
    // text (whitespace too), a CDATA section, a comment or a processing instruction, each
    // once, as the nodes StreamReader reads (text cut by a comment is two).
    std::function<void(int depth)> onOther;
    // Told as the walk goes how many bytes from the start the parser has been given: a
    // caller holding the document in a file mapping lets the pages behind go.
    std::function<void(qsizetype read)> onRead;

    // Walks the whole document; empty when it is well-formed and accepted, otherwise the
    // reason in the words StreamReader would give. An exception of a callback ends the
    // walk and goes on to the caller.
    QString run(const QByteArray &bytes, Guard guard = Guard::Count);

    // While a callback of run() is called: the line the parser stands on, for onStart the
    // line of the start tag's end, which StreamReader::line() gives for that element.
    int line() const;

private:
    const _xmlParserCtxt *m_parsing = nullptr;
};

}  // namespace xml
