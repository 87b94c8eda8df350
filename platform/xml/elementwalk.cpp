#include "platform/xml/elementwalk.h"
#include "platform/xml/attributeguard.h"
#include "platform/xml/readrules.h"
#include "platform/xml/readtally.h"
#include "platform/xml/windows1250.h"
#include "platform/xml/xmlerrors.h"
#include <QScopeGuard>
#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <memory>
#include <optional>
#include <vector>

namespace xml {

namespace {

// The parser is handed the bytes in the pieces StreamReader's reader (libxml2's text
// reader) hands them to its own. A push parser decodes each piece before it parses it, and
// where a piece ends decides which fault it meets first (a byte the encoding lacks or a
// fault of the markup before it, an end of input or a construct cut short): fed alike, the
// two readers meet the same one. The text reader reads four bytes first and gives them
// with the context (when there are four, so that it can see a byte order mark), then reads
// 4096 bytes at a time and hands on 512 whenever it holds as many; what is left of a read
// goes on alone, and once nothing more comes the rest goes with the end.
constexpr qsizetype kFirst = 4;
constexpr qsizetype kRead = 4096;
constexpr qsizetype kPiece = 512;
// How often onRead is told: a caller that lets pages go does it a page run at a time.
constexpr qsizetype kTellEvery = 256 * 1024;

struct CtxtFree {
    void operator()(xmlParserCtxt *c) const
    {
        if (c->myDoc)
            xmlFreeDoc(c->myDoc);
        xmlFreeParserCtxt(c);
    }
};

}  // namespace

// A message repeats a few dozen attribute names over and over; each is decoded once and
// then shared. The parser keeps every name once in its dictionary for the whole walk, so
// the same name comes at the same address.
class ElementWalk::Attributes::Names {
public:
    QString of(const xmlChar *name)
    {
        for (const Seen &s : m_seen)
            if (s.raw == name && std::strcmp(s.bytes.constData(), reinterpret_cast<const char *>(name)) == 0)
                return s.text;
        const QByteArray bytes(reinterpret_cast<const char *>(name));
        QString text = QString::fromUtf8(bytes);
        if (m_seen.size() < kMost)
            m_seen.push_back({name, bytes, text});
        return text;
    }

private:
    // Enough for any message of the program's peers; names past it are decoded each time.
    static constexpr std::size_t kMost = 256;
    struct Seen {
        const xmlChar *raw;
        QByteArray bytes;
        QString text;
    };
    std::vector<Seen> m_seen;
};

namespace {

struct State {
    ElementWalk *walk = nullptr;
    ElementWalk::Attributes::Names names;
    xmlParserCtxt *ctxt = nullptr;
    int depth = 0;
    // Whether the root element has begun: a document that ends before it has none.
    bool rootBegun = false;
    // The kind of node the last callback added to, so that a run of text the parser hands
    // over in pieces counts once, as the tree it would build merges them.
    enum class Open { None, Text, CData } open = Open::None;
    QString refusal;
    std::exception_ptr thrown;
    // The parser's own tree builder refuses elements nested deeper than its limit; the
    // walk builds no tree, so it holds to the limit itself, with the builder's fault.
    std::optional<xmlError> tooDeep;
    QByteArray tooDeepMessage;

    void stop(const QString &why)
    {
        if (refusal.isEmpty())
            refusal = why;
        xmlStopParser(ctxt);
    }
    template <typename F>
    void guarded(F &&f)
    {
        if (thrown || !refusal.isEmpty())
            return;
        try {
            f();
        } catch (...) {
            thrown = std::current_exception();
            xmlStopParser(ctxt);
        }
    }
};

State &stateOf(void *ctx)
{
    return *static_cast<State *>(static_cast<xmlParserCtxt *>(ctx)->_private);
}

void onStartElement(void *ctx, const xmlChar *localname, const xmlChar *prefix, const xmlChar *uri, int,
                    const xmlChar **, int nbAttributes, int, const xmlChar **attributes)
{
    State &s = stateOf(ctx);
    s.rootBegun = true;
    s.open = State::Open::None;
    const int depth = s.depth++;
    if (unsigned(depth) > xmlParserMaxDepth && !(s.ctxt->options & XML_PARSE_HUGE)) {
        s.tooDeepMessage = "Excessive depth in document: " + QByteArray::number(xmlParserMaxDepth) +
                           " use XML_PARSE_HUGE option\n";
        xmlError e;
        std::memset(&e, 0, sizeof e);
        e.domain = XML_FROM_PARSER;
        e.code = XML_ERR_INTERNAL_ERROR;
        e.level = XML_ERR_FATAL;
        e.message = s.tooDeepMessage.data();
        e.line = s.ctxt->input ? s.ctxt->input->line : 0;
        s.tooDeep = e;
        xmlStopParser(s.ctxt);
        return;
    }
    ++readTally().elements;
    if (!s.walk->onStart)
        return;
    // A prefix bound to no namespace stays part of the name, as the tree builder keeps it.
    QByteArray qualified;
    const char *name = reinterpret_cast<const char *>(localname);
    if (prefix && !uri) {
        qualified = QByteArray(reinterpret_cast<const char *>(prefix)) + ':' + name;
        name = qualified.constData();
    }
    s.guarded([&] { s.walk->onStart(depth, name, ElementWalk::Attributes(attributes, nbAttributes, &s.names)); });
}

void onEndElement(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    State &s = stateOf(ctx);
    s.open = State::Open::None;
    const int depth = --s.depth;
    if (s.walk->onEnd)
        s.guarded([&] { s.walk->onEnd(depth); });
}

// A node other than an element; `kind` is Open::None for one that never merges with the
// one before it.
void other(void *ctx, State::Open kind)
{
    State &s = stateOf(ctx);
    if (kind != State::Open::None && s.open == kind)
        return;
    s.open = kind;
    if (s.walk->onOther)
        s.guarded([&] { s.walk->onOther(s.depth); });
}

void onText(void *ctx, const xmlChar *, int) { other(ctx, State::Open::Text); }
void onCData(void *ctx, const xmlChar *, int) { other(ctx, State::Open::CData); }
void onComment(void *ctx, const xmlChar *) { other(ctx, State::Open::None); }
void onInstruction(void *ctx, const xmlChar *, const xmlChar *) { other(ctx, State::Open::None); }

void onDoctype(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    stateOf(ctx).stop(readrules::doctypeRefused());
}

void onReference(void *ctx, const xmlChar *)
{
    stateOf(ctx).stop(readrules::entityRefused());
}

QString text(const xmlChar *begin, const xmlChar *end)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(begin), qsizetype(end - begin));
}

QString text(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

}  // namespace

QString ElementWalk::Attributes::valueAt(int i) const
{
    // Without entity substitution the parser hands an ampersand on as "&#38;" (its tree
    // builder decodes it later); every other reference it has decoded already.
    const xmlChar *begin = m_raw[5 * i + 3], *end = m_raw[5 * i + 4];
    QString v = text(begin, end);
    if (std::memchr(begin, '&', std::size_t(end - begin)))
        v.replace(QLatin1String("&#38;"), QLatin1String("&"));
    return v;
}

std::optional<QString> ElementWalk::Attributes::value(const char *localName) const
{
    for (int i = 0; i < m_count; ++i)
        if (!(m_raw[5 * i + 1] && !m_raw[5 * i + 2])
            && std::strcmp(reinterpret_cast<const char *>(m_raw[5 * i]), localName) == 0)
            return valueAt(i);
    return std::nullopt;
}

std::vector<Node::Attribute> ElementWalk::Attributes::all() const
{
    std::vector<Node::Attribute> out;
    out.reserve(std::size_t(std::max(m_count, 0)));
    for (int i = 0; i < m_count; ++i) {
        const xmlChar *prefix = m_raw[5 * i + 1];
        const xmlChar *uri = m_raw[5 * i + 2];
        // As for elements: a prefix bound to no namespace stays part of the name.
        if (prefix && !uri)
            out.push_back({text(prefix) + QLatin1Char(':') + text(m_raw[5 * i]), QString(), QString(), valueAt(i)});
        else
            out.push_back(
                {m_names ? m_names->of(m_raw[5 * i]) : text(m_raw[5 * i]), text(prefix), text(uri), valueAt(i)});
    }
    return out;
}

QString ElementWalk::run(const QByteArray &bytes, Guard guard)
{
    if (guard == Guard::Count) {
        if (QString refused = refusalBeforeParsing(bytes); !refused.isEmpty())
            return refused;
    }
    if (bytes.size() > INT_MAX)
        return readrules::tooLarge();
    xmlInitParser();
    ErrorCapture captured;
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStartElement;
    sax.endElementNs = onEndElement;
    sax.internalSubset = onDoctype;
    sax.reference = onReference;
    // Blanks are text like any other: the same callback, so the parser never asks a tree
    // it does not have whether they could be ignored.
    sax.characters = onText;
    sax.ignorableWhitespace = onText;
    sax.cdataBlock = onCData;
    sax.comment = onComment;
    sax.processingInstruction = onInstruction;
    State state;
    state.walk = this;
    const qsizetype size = bytes.size();
    qsizetype read = std::min(kFirst, size);
    const qsizetype first = read == kFirst ? kFirst : 0;
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(
        xmlCreatePushParserCtxt(&sax, nullptr, first ? bytes.constData() : nullptr, int(first), nullptr));
    if (!ctxt)
        return readrules::outOfMemory();
    xmlCtxtUseOptions(ctxt.get(), readrules::kOptions);
    ctxt->_private = &state;
    state.ctxt = ctxt.get();
    m_parsing = ctxt.get();
    const auto parsed = qScopeGuard([this] { m_parsing = nullptr; });
    qsizetype at = first;
    qsizetype told = 0;
    bool ended = false;
    bool tableDecoding = false;
    while (!ended) {
        qsizetype n = kPiece;
        if (read - at < kPiece) {
            if (read == size) {
                n = size - at;
                ended = true;
            } else {
                read = std::min(size, read + kRead);
                n = std::min(kPiece, read - at);
            }
        }
        const int rc = xmlParseChunk(ctxt.get(), bytes.constData() + at, int(n), ended ? 1 : 0);
        at += n;
        // The declaration read, the rest of a windows-1250 document is decoded from a table.
        if (!tableDecoding)
            tableDecoding = windows1250::takeOver(ctxt.get());
        if (state.thrown)
            std::rethrow_exception(state.thrown);
        if (!state.refusal.isEmpty())
            return state.refusal;
        if (state.tooDeep)
            return parseFailure(&*state.tooDeep, captured, state.tooDeep->line);
        if (rc != 0 || !ctxt->wellFormed)
            return parseFailure(xmlGetLastError(), captured, ctxt->input ? ctxt->input->line : 0, state.rootBegun);
        if (onRead && (ended || at - told >= kTellEvery)) {
            onRead(at);
            told = at;
        }
    }
    return undecodedRest(captured, ctxt->input ? ctxt->input->line : 0);
}

int ElementWalk::line() const { return m_parsing && m_parsing->input ? m_parsing->input->line : 0; }

}  // namespace xml
