#include "platform/xml/xmlstreamreader.h"
#include "platform/xml/attributeguard.h"
#include "platform/xml/readrules.h"
#include "platform/xml/xmlerrors.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

namespace xml {

namespace {

void freeReader(_xmlTextReader *r)
{
    if (r)
        xmlFreeTextReader(r);
}

void freeDoc(_xmlDoc *d)
{
    if (d)
        xmlFreeDoc(d);
}

QString fromXml(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// libxml2 tells, per thread, of every node it makes and frees: while one of a reader's
// reads runs, those on its thread are counted for it. Scoped to a single read, so readers
// that live side by side each count their own, and whatever was installed before is back
// after it.
thread_local qint64 *tHeld = nullptr;

void made(xmlNode *)
{
    if (tHeld)
        ++*tHeld;
}

void freed(xmlNode *)
{
    if (tHeld)
        --*tHeld;
}

// What the reader holds beside a run of nodes the guard has counted: the elements it stands
// in (libxml2 nests no deeper than 256) with their attributes, two nodes each, and what the
// parser makes of a read of 4096 bytes ahead. Holding more than a run and this means the
// guard did not see the document as the parser does: the read ends there all the same.
constexpr qint64 kBesideARun = (256 + 1) * (1 + 2 * qint64(MaxAttributesPerElement)) + 4096;

class CountingNodes {
public:
    explicit CountingNodes(qint64 &held)
        : m_outer(tHeld),
          m_made(xmlRegisterNodeDefault(made)),
          m_freed(xmlDeregisterNodeDefault(freed))
    {
        tHeld = &held;
    }
    ~CountingNodes()
    {
        xmlRegisterNodeDefault(m_made);
        xmlDeregisterNodeDefault(m_freed);
        tHeld = m_outer;
    }
    CountingNodes(const CountingNodes &) = delete;
    CountingNodes &operator=(const CountingNodes &) = delete;

private:
    qint64 *m_outer;
    xmlRegisterNodeFunc m_made;
    xmlDeregisterNodeFunc m_freed;
};

}  // namespace

StreamReader::StreamReader(const QByteArray &bytes, Guard guard, qint64 maxHeldNodes)
    : m_partial(nullptr, freeDoc),
      m_reader(nullptr, freeReader),
      m_bytes(bytes),
      m_maxHeld(maxHeldNodes),
      m_holdLimit(maxHeldNodes + kBesideARun)
{
    // Refused before the reader is made, so that no bytes of it reach the parser.
    if (guard == Guard::Count)
        m_error = refusalBeforeParsing(bytes, {}, maxHeldNodes);
    if (!m_error.isEmpty())
        return;
    xmlInitParser();
    // One capture for the reader's whole walk: setting the thread's handlers anew for each
    // of its millions of nodes cost more than parsing some of them.
    m_captured = std::make_unique<ErrorCapture>();
    // Fed in pieces rather than handed the bytes whole, so that a read which makes the
    // reader hold too much can be ended where it stands.
    if (bytes.size() > INT_MAX) {
        m_error = readrules::tooLarge();
        return;
    }
    m_reader.reset(xmlReaderForIO(feed, nullptr, this, nullptr, nullptr, readrules::kOptions));
    if (!m_reader)
        m_error = readrules::outOfMemory();
}

int StreamReader::feed(void *self, char *buffer, int length)
{
    auto *r = static_cast<StreamReader *>(self);
    if (r->m_held > r->m_holdLimit)
        return -1;
    const auto n = int(std::min<qsizetype>(length, r->m_bytes.size() - r->m_fed));
    std::memcpy(buffer, r->m_bytes.constData() + r->m_fed, size_t(n));
    r->m_fed += n;
    return n;
}

StreamReader::~StreamReader() = default;

bool StreamReader::next()
{
    if (!m_reader || hasError())
        return false;
    int rc = 0;
    {
        CountingNodes counting(m_held);
        rc = xmlTextReaderRead(m_reader.get());
    }
    if (rc == 1) {
        m_type = xmlTextReaderNodeType(m_reader.get());
        if (m_type == XML_READER_TYPE_DOCUMENT_TYPE) {
            m_error = readrules::doctypeRefused();
            return false;
        }
        // An entity reference left unexpanded can only be one the document declared.
        if (m_type == XML_READER_TYPE_ENTITY_REFERENCE) {
            m_error = readrules::entityRefused();
            return false;
        }
        return true;
    }
    m_type = 0;
    if (rc == 0) {
        m_error = undecodedRest(*m_captured, xmlTextReaderGetParserLineNumber(m_reader.get()));
    } else if (rc < 0 && m_held > m_holdLimit) {
        m_error = readrules::tooManyNodes(m_maxHeld, std::max(1, xmlTextReaderGetParserLineNumber(m_reader.get())));
    } else if (rc < 0) {
        // The reader parses ahead of the node it hands over, so a fault soon after a
        // DOCTYPE fails the read before the declaration's node is reached. The declaration
        // comes first and is what the other readers refuse the document for.
        bool rootBegun = false;
        if (xmlDoc *partial = xmlTextReaderCurrentDoc(m_reader.get())) {
            m_partial.reset(partial);
            if (partial->intSubset || partial->extSubset) {
                m_error = readrules::doctypeRefused();
                return false;
            }
            rootBegun = xmlDocGetRootElement(partial) != nullptr;
        }
        m_error =
            parseFailure(xmlGetLastError(), *m_captured, xmlTextReaderGetParserLineNumber(m_reader.get()), rootBegun);
    }
    return false;
}

bool StreamReader::isStartElement() const
{
    return m_type == XML_READER_TYPE_ELEMENT;
}

bool StreamReader::isEndElement() const
{
    return m_type == XML_READER_TYPE_END_ELEMENT;
}

bool StreamReader::isEmptyElement() const
{
    return m_type == XML_READER_TYPE_ELEMENT && xmlTextReaderIsEmptyElement(m_reader.get()) == 1;
}

int StreamReader::depth() const
{
    return m_reader ? xmlTextReaderDepth(m_reader.get()) : -1;
}

int StreamReader::line() const
{
    if (!m_reader)
        return 0;
    // The parser may have read past the current node; the node keeps its own line.
    if (const xmlNode *n = xmlTextReaderCurrentNode(m_reader.get()))
        return int(xmlGetLineNo(n));
    return xmlTextReaderGetParserLineNumber(m_reader.get());
}

QString StreamReader::name(const unsigned char *utf8) const
{
    if (!utf8)
        return QString();
    const char *p = reinterpret_cast<const char *>(utf8);
    const auto key = QByteArray::fromRawData(p, qsizetype(std::strlen(p)));
    const auto hit = m_names.constFind(key);
    if (hit != m_names.cend())
        return *hit;
    const QString decoded = QString::fromUtf8(key);
    m_names.insert(QByteArray(key.constData(), key.size()), decoded);  // a deep copy as the key
    return decoded;
}

QString StreamReader::localName() const
{
    return m_reader ? name(xmlTextReaderConstLocalName(m_reader.get())) : QString();
}

std::vector<Node::Attribute> StreamReader::attributes() const
{
    std::vector<Node::Attribute> out;
    if (!isStartElement())
        return out;
    _xmlTextReader *r = m_reader.get();
    const int n = xmlTextReaderAttributeCount(r);
    out.reserve(std::size_t(std::max(n, 0)));
    for (int ok = xmlTextReaderMoveToFirstAttribute(r); ok == 1; ok = xmlTextReaderMoveToNextAttribute(r)) {
        if (xmlTextReaderIsNamespaceDecl(r) == 1)
            continue;
        out.push_back({name(xmlTextReaderConstLocalName(r)), name(xmlTextReaderConstPrefix(r)),
                       name(xmlTextReaderConstNamespaceUri(r)), fromXml(xmlTextReaderConstValue(r))});
    }
    xmlTextReaderMoveToElement(r);
    return out;
}

}  // namespace xml
