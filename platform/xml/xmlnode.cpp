/*
 * Wraps one libxml2 node pointer together with shared ownership of its document, so every handle
 * keeps the tree alive, and turns libxml2's UTF-8 strings into QString on each read. Name
 * questions go by the local part: a prefix libxml2 split off into a namespace is reported by
 * prefix(), and an undeclared one is cut off the name text at its first colon. Child and sibling
 * searches walk libxml2's linked lists and keep element nodes whose local name matches. They
 * compare raw UTF-8 bytes, converted once per search, so no QString is built per node. A null
 * handle gives the empty answer everywhere.
 */
#include "platform/xml/xmlnode.h"
#include <libxml/tree.h>
#include <cstring>

namespace xml {

namespace {

// A null pointer becomes a null QString rather than being read.
QString fromXml(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// A name without the prefix: libxml2 already splits declared prefixes off; a prefix
// that was never declared stays in the name and is dropped here.
QString localPart(const xmlChar *name)
{
    const QString n = fromXml(name);
    // Cuts at the first colon only: "k:naglowek" gives "naglowek", and "a:b:c" gives "b:c".
    const qsizetype colon = n.indexOf(QLatin1Char(':'));
    return colon < 0 ? n : n.mid(colon + 1);
}

bool elementNode(const xmlNode *n)
{
    return n && n->type == XML_ELEMENT_NODE;
}

// Whether the local part of `name` is `want` (UTF-8), without making a text of each name:
// a message of many thousand elements asks this for every attribute it reads.
bool localPartIs(const xmlChar *name, const QByteArray &want)
{
    // A null name is compared as the empty text; the cut matches localPart's, at the first colon.
    const char *n = name ? reinterpret_cast<const char *>(name) : "";
    if (const char *colon = std::strchr(n, ':'))
        n = colon + 1;
    // Byte-for-byte and case-sensitive, so "Naglowek" never matches "naglowek".
    return want == n;
}

bool matches(const xmlNode *n, const QString &localName, const QByteArray &utf8)
{
    // An empty localName accepts every element; utf8 is the caller's single conversion of
    // localName.
    return elementNode(n) && (localName.isEmpty() || localPartIs(n->name, utf8));
}

QString attributeValue(xmlAttr *a)
{
    // With inLine set, the attribute's child nodes are joined into one newly allocated string,
    // which is freed once copied.
    xmlChar *v = xmlNodeListGetString(a->doc, a->children, 1);
    const QString out = fromXml(v);
    xmlFree(v);
    return out;
}

}  // namespace

Node::Node(std::shared_ptr<_xmlDoc> doc, _xmlNode *node) : m_doc(std::move(doc)), m_node(node) {}

Node::Type Node::type() const
{
    if (!m_node)
        return Type::Null;
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
        return Type::Element;
    case XML_TEXT_NODE:
        return Type::Text;
    case XML_CDATA_SECTION_NODE:
        return Type::CData;
    case XML_COMMENT_NODE:
        return Type::Comment;
    case XML_PI_NODE:
        return Type::ProcessingInstruction;
    default:
        return Type::Other;
    }
}

QString Node::localName() const
{
    return elementNode(m_node) ? localPart(m_node->name) : QString();
}

QString Node::prefix() const
{
    if (!elementNode(m_node))
        return QString();
    // A declared prefix comes from the namespace; otherwise an undeclared one still sits in the
    // name and is taken up to the first colon, the same cut localPart makes.
    if (m_node->ns && m_node->ns->prefix)
        return fromXml(m_node->ns->prefix);
    const QString n = fromXml(m_node->name);
    const qsizetype colon = n.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : n.left(colon);
}

QString Node::namespaceUri() const
{
    return elementNode(m_node) && m_node->ns ? fromXml(m_node->ns->href) : QString();
}

QString Node::qualifiedName() const
{
    const QString p = prefix();
    // For a non-element both parts are empty, so the result is empty too.
    return p.isEmpty() ? localName() : p + QLatin1Char(':') + localName();
}

QString Node::text() const
{
    if (!m_node)
        return QString();
    // For an element this concatenates all descendant text; the copy libxml2 allocates must be
    // freed.
    xmlChar *content = xmlNodeGetContent(m_node);
    const QString out = fromXml(content);
    xmlFree(content);
    return out;
}

int Node::line() const
{
    return m_node ? int(xmlGetLineNo(m_node)) : 0;
}

std::optional<QString> Node::attribute(const QString &localName) const
{
    if (!elementNode(m_node))
        return std::nullopt;
    const QByteArray utf8 = localName.toUtf8();
    for (xmlAttr *a = m_node->properties; a; a = a->next) {
        // The first match in document order wins whatever its namespace: with x:kod before kod,
        // x:kod's value is returned.
        if (localPartIs(a->name, utf8))
            return attributeValue(a);
    }
    return std::nullopt;
}

std::vector<Node::Attribute> Node::attributes() const
{
    std::vector<Attribute> out;
    if (!elementNode(m_node))
        return out;
    for (xmlAttr *a = m_node->properties; a; a = a->next) {
        Attribute attr;
        attr.localName = localPart(a->name);
        // Only a declared namespace fills prefix and URI; an undeclared prefix is cut from
        // localName and reported nowhere.
        if (a->ns) {
            attr.prefix = fromXml(a->ns->prefix);
            attr.namespaceUri = fromXml(a->ns->href);
        }
        attr.value = attributeValue(a);
        out.push_back(std::move(attr));
    }
    return out;
}

std::vector<Node> Node::childNodes() const
{
    std::vector<Node> out;
    if (!m_node)
        return out;
    for (xmlNode *c = m_node->children; c; c = c->next)
        out.push_back(Node(m_doc, c));
    return out;
}

std::vector<Node> Node::childElements(const QString &localName) const
{
    std::vector<Node> out;
    if (!m_node)
        return out;
    const QByteArray utf8 = localName.toUtf8();
    for (xmlNode *c = m_node->children; c; c = c->next) {
        if (matches(c, localName, utf8))
            out.push_back(Node(m_doc, c));
    }
    return out;
}

Node Node::firstChildElement(const QString &localName) const
{
    if (!m_node)
        return Node();
    const QByteArray utf8 = localName.toUtf8();
    for (xmlNode *c = m_node->children; c; c = c->next) {
        if (matches(c, localName, utf8))
            return Node(m_doc, c);
    }
    return Node();
}

Node Node::nextSiblingElement(const QString &localName) const
{
    if (!m_node)
        return Node();
    const QByteArray utf8 = localName.toUtf8();
    // Starts after this node, so it never returns itself, and it works from a text or comment node
    // as well.
    for (xmlNode *c = m_node->next; c; c = c->next) {
        if (matches(c, localName, utf8))
            return Node(m_doc, c);
    }
    return Node();
}

Node Node::parent() const
{
    // The root's parent is the document node, not an element, so the root gets a null Node.
    return elementNode(m_node ? m_node->parent : nullptr) ? Node(m_doc, m_node->parent) : Node();
}

}  // namespace xml
