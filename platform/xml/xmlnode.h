#pragma once
// One node of a parsed XML document (see xmldocument.h). A Node is a light handle: it
// shares the ownership of its document, so a node stays valid as long as any handle to
// it or its document lives. A default-made Node is null; every reader of a null node
// gives the neutral answer (empty text, no children, no attribute).
//
// Names are compared by local name, the name without a namespace prefix, and letter
// case counts: <k:naglowek> and <naglowek> both answer to "naglowek", <Naglowek> does not.
//
//   xml::Node head = doc->root().firstChildElement(QStringLiteral("naglowek"));
//   for (const xml::Node &n : head.childNodes())
//       if (n.localName() == QLatin1String("przedmiot"))
//           use(n.attribute(QStringLiteral("kod")).value_or(QString()));
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace xml {

class Node {
public:
    enum class Type { Null, Element, Text, CData, Comment, ProcessingInstruction, Other };

    struct Attribute {
        QString localName;
        QString prefix;        // empty without one
        QString namespaceUri;  // empty without one
        QString value;
    };

    Node() = default;

    bool isNull() const { return m_node == nullptr; }
    Type type() const;
    bool isElement() const { return type() == Type::Element; }

    // Element names; the empty text for any other kind of node.
    QString localName() const;
    QString prefix() const;
    QString namespaceUri() const;
    QString qualifiedName() const;  // "prefix:local" or the local name
    // An element: the text of every text and CDATA node inside it, in document order.
    // A text, CDATA, comment or processing instruction: its own content.
    QString text() const;
    // The line of the source on which the node begins (0 when unknown).
    int line() const;

    // The value of the first attribute with this local name, whatever its namespace.
    std::optional<QString> attribute(const QString &localName) const;
    bool hasAttribute(const QString &localName) const { return attribute(localName).has_value(); }
    std::vector<Attribute> attributes() const;  // in document order

    // Every child node (elements, text between them, comments ...), in document order.
    std::vector<Node> childNodes() const;
    // The child elements, all of them or those with the local name.
    std::vector<Node> childElements(const QString &localName = QString()) const;
    // The first child element (with the local name); null when there is none.
    Node firstChildElement(const QString &localName = QString()) const;
    // The next element after this node among its siblings (with the local name).
    Node nextSiblingElement(const QString &localName = QString()) const;
    Node parent() const;  // null for the root element

    friend bool operator==(const Node &a, const Node &b) { return a.m_node == b.m_node; }

private:
    friend class Document;
    Node(std::shared_ptr<_xmlDoc> doc, _xmlNode *node);

    std::shared_ptr<_xmlDoc> m_doc;
    _xmlNode *m_node = nullptr;
};

}  // namespace xml
