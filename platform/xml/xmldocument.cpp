#include "platform/xml/xmldocument.h"
#include "platform/core/reasons.h"
#include "platform/xml/attributeguard.h"
#include "platform/xml/readrules.h"
#include "platform/xml/readtally.h"
#include "platform/xml/xmlerrors.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace xml {

namespace {

struct ParserCtxtFree {
    void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};

// What the parse of one document keeps beside libxml2's context: whether a DOCTYPE came,
// and how many nodes the tree holds so far against its bound. The parser's own SAX2
// callbacks, which build the tree, are called through the counting ones below.
struct ParseState {
    bool doctype = false;
    qint64 nodes = 0;
    qint64 maxNodes = 0;
    int stoppedAt = 0;  // the line where the bound was passed; 0 while it holds
    xmlSAXHandler build{};

    static ParseState &of(void *ctx) { return *static_cast<ParseState *>(static_cast<xmlParserCtxt *>(ctx)->_private); }

    // Adds `count` nodes; past the bound the parser stops and no callback follows.
    bool take(void *ctx, qint64 count)
    {
        if (stoppedAt)
            return false;
        nodes += count;
        if (nodes <= maxNodes)
            return true;
        auto *ctxt = static_cast<xmlParserCtxt *>(ctx);
        stoppedAt = std::max(1, ctxt->input ? ctxt->input->line : 1);
        xmlStopParser(ctxt);
        return false;
    }
};

// Called by the parser when it meets "<!DOCTYPE": nothing of the declaration is read
// further, the parse ends as failed.
void refuseDoctype(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    ParseState::of(ctx).doctype = true;
    xmlStopParser(static_cast<xmlParserCtxt *>(ctx));
}

// An element is a node, each of its attributes two (the attribute and the text of its
// value) and each namespace it declares one more.
void countElement(void *ctx, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri, int namespaces,
                  const xmlChar **declared, int attributes, int defaulted, const xmlChar **values)
{
    ParseState &s = ParseState::of(ctx);
    if (!s.take(ctx, 1 + qint64(namespaces) + 2 * qint64(attributes)))
        return;
    ++readTally().elements;
    s.build.startElementNs(ctx, localName, prefix, uri, namespaces, declared, attributes, defaulted, values);
}

// Text arrives in pieces that the tree joins into the text node before them: only a piece
// that made a node of its own counts.
template <charactersSAXFunc xmlSAXHandler::*callback> void countText(void *ctx, const xmlChar *text, int length)
{
    ParseState &s = ParseState::of(ctx);
    if (s.stoppedAt)
        return;
    const xmlNode *parent = static_cast<xmlParserCtxt *>(ctx)->node;
    const xmlNode *last = parent ? parent->last : nullptr;
    (s.build.*callback)(ctx, text, length);
    if (parent && parent->last != last)
        s.take(ctx, 1);
}

void countComment(void *ctx, const xmlChar *text)
{
    ParseState &s = ParseState::of(ctx);
    if (s.take(ctx, 1))
        s.build.comment(ctx, text);
}

void countInstruction(void *ctx, const xmlChar *target, const xmlChar *data)
{
    ParseState &s = ParseState::of(ctx);
    if (s.take(ctx, 1))
        s.build.processingInstruction(ctx, target, data);
}

void countReference(void *ctx, const xmlChar *name)
{
    ParseState &s = ParseState::of(ctx);
    if (s.take(ctx, 1))
        s.build.reference(ctx, name);
}

}  // namespace

std::optional<Document> Document::parseMemory(const QByteArray &bytes, QString *error, qint64 maxNodes)
{
    auto fail = [error](const QString &reason) -> std::optional<Document> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (bytes.size() > INT_MAX)
        return fail(readrules::tooLarge());
    // The tree bounds all its nodes (maxNodes), a run among them too.
    if (const QString refused = refusalBeforeParsing(bytes, {}, AnyRunOfNodes); !refused.isEmpty())
        return fail(refused);
    xmlInitParser();
    ErrorCapture captured;
    std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt || !ctxt->sax)
        return fail(readrules::outOfMemory());
    ParseState state;
    state.maxNodes = maxNodes;
    state.build = *ctxt->sax;
    ctxt->_private = &state;
    ctxt->sax->internalSubset = refuseDoctype;
    ctxt->sax->startElementNs = countElement;
    ctxt->sax->characters = countText<&xmlSAXHandler::characters>;
    ctxt->sax->ignorableWhitespace = countText<&xmlSAXHandler::ignorableWhitespace>;
    ctxt->sax->cdataBlock = countText<&xmlSAXHandler::cdataBlock>;
    ctxt->sax->comment = countComment;
    ctxt->sax->processingInstruction = countInstruction;
    ctxt->sax->reference = countReference;

    xmlDoc *parsed = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), nullptr, nullptr, readrules::kOptions);
    std::shared_ptr<xmlDoc> doc(parsed, [](xmlDoc *d) {
        if (d)
            xmlFreeDoc(d);
    });
    if (state.doctype || (doc && (doc->intSubset || doc->extSubset)))
        return fail(readrules::doctypeRefused());
    if (state.stoppedAt)
        return fail(readrules::tooManyNodes(maxNodes, state.stoppedAt));
    if (!doc)
        return fail(parseFailure(xmlCtxtGetLastError(ctxt.get()), captured));
    if (!xmlDocGetRootElement(doc.get()))
        return fail(QStringLiteral("Dokument XML nie ma elementu głównego."));
    return Document(std::move(doc));
}

std::optional<QByteArray> Document::readFile(const QString &path, QString *error, qint64 maxBytes)
{
    auto fail = [error](const QString &reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Nie można otworzyć pliku %1.").arg(path));
    if (f.size() > maxBytes)
        return fail(QStringLiteral("Plik %1 jest zbyt duży (%2 bajtów).").arg(path).arg(f.size()));
    // Only the file's own size is asked for: a read of the cap would reserve the whole
    // cap for every small message.
    const qint64 size = f.size();
    errno = 0;
    QByteArray bytes = f.read(size);
    if (f.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Nie można odczytać pliku %1: %2").arg(path, reasons::ofFile(f, errno)));
    if (bytes.size() != size || !f.read(1).isEmpty())
        return fail(QStringLiteral("Plik %1 zmienił się podczas odczytu.").arg(path));
    return bytes;
}

std::optional<Document> Document::parseFile(const QString &path, QString *error, qint64 maxBytes, qint64 maxNodes)
{
    const std::optional<QByteArray> bytes = readFile(path, error, maxBytes);
    if (!bytes)
        return std::nullopt;
    return parseMemory(*bytes, error, maxNodes);
}

Node Document::root() const
{
    return Node(m_doc, m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr);
}

QString Document::declaredEncoding() const
{
    if (!m_doc || !m_doc->encoding)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(m_doc->encoding));
}

}  // namespace xml
