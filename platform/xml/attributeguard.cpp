#include "platform/xml/attributeguard.h"
#include "platform/xml/readrules.h"
#include "platform/xml/readtally.h"
#include "platform/xml/tagscanner.h"
#include "platform/xml/xmlerrors.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <memory>

namespace xml {

namespace {

struct ParserCtxtFree {
    void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};

struct Probe {
    qint64 nodesInARun = 0;
    bool reached = false;
    QString refusal;
};

TagScanner newScanner(qint64 nodesInARun)
{
    return TagScanner(MaxAttributesPerElement, MaxNamespacesInScope, nodesInARun);
}

QString refusalOf(const TagScanner &scanner, qint64 firstLine = 1)
{
    const qint64 line = scanner.crowdedLine() + firstLine - 1;
    switch (scanner.crowding()) {
    case TagScanner::Crowding::None:
        return readTally().pastBudget() ? readrules::pastBudget(readTally().budget) : QString();
    case TagScanner::Crowding::Attributes: return crowdedElementMessage(line);
    case TagScanner::Crowding::Namespaces: return crowdedScopeMessage(line);
    case TagScanner::Crowding::NodesInARun: return readrules::tooManyNodes(scanner.nodesInARun(), line);
    }
    return QString();
}

struct BufferFree {
    void operator()(xmlBuffer *b) const { xmlBufferFree(b); }
};
using Buffer = std::unique_ptr<xmlBuffer, BufferFree>;

// Decodes the raw bytes piece by piece with the parser's own decoder and scans each
// piece, so that a flood of attributes near the start is refused without decoding the
// rest. Stops at a byte the decoder refuses: the parser cannot read past it either.
void scanRaw(xmlCharEncodingHandler *decoder, const xmlChar *raw, size_t size, TagScanner &scanner)
{
    constexpr size_t kPiece = 256 * 1024;
    const Buffer in(xmlBufferCreate()), out(xmlBufferCreate());
    if (!in || !out)
        return;
    for (size_t at = 0; at < size && !scanner.stopped(); at += kPiece) {
        xmlBufferAdd(in.get(), raw + at, int(std::min(kPiece, size - at)));
        while (xmlBufferLength(in.get()) > 0 && !scanner.stopped()) {
            const int before = xmlBufferLength(in.get());
            const int rc = xmlCharEncInFunc(decoder, out.get(), in.get());
            scanner.feed(reinterpret_cast<const char *>(xmlBufferContent(out.get())), xmlBufferLength(out.get()));
            xmlBufferEmpty(out.get());
            if (rc == -2)
                return;
            // What is left is a character split at the end of the piece.
            if (xmlBufferLength(in.get()) == before)
                break;
        }
    }
}

// A document whose markup stands in its raw bytes as ASCII: no byte order mark but
// UTF-8's, and a declaration (or none) naming UTF-8 or an encoding whose every byte is one
// character and whose bytes below 0x80 are ASCII (the branches' and the payer's
// windows-1250 among them). Every byte below 0x80 is then the character it reads as, so
// the scan needs no decoding; any other document is decoded as the parser decodes it.
bool markupInRawBytes(const QByteArray &bytes)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    if (!rest.startsWith("<?xml"))
        return rest.size() > 1 && rest[0] == '<' && rest[1] != '\0';  // "<\0" is UTF-16
    const qsizetype close = rest.first(std::min<qsizetype>(rest.size(), 512)).indexOf("?>");
    if (close < 0)
        return false;
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch m = encoding.match(QString::fromLatin1(rest.first(close)));
    if (!m.hasMatch())
        return true;
    const QString name = m.captured(1).toUpper();
    return name == QLatin1String("UTF-8") || name.startsWith(QLatin1String("WINDOWS-125"))
           || name.startsWith(QLatin1String("ISO-8859-")) || name == QLatin1String("US-ASCII")
           || name == QLatin1String("ASCII");
}

// The parser calls this once it has read the byte order mark and the XML declaration and
// switched to the encoding they name, before the first element. What it has decoded so
// far and what it has still to decode are scanned here, decoded as the parser decodes
// them; then the probe ends, having parsed nothing more. Whatever stops the scan (a cap,
// the tally's budget) is told through the probe, never by an exception, which would have to
// unwind libxml2's C frames.
void scanRest(void *ctx)
{
    auto *ctxt = static_cast<xmlParserCtxt *>(ctx);
    auto *probe = static_cast<Probe *>(ctxt->_private);
    probe->reached = true;
    xmlParserInputPtr input = ctxt->input;
    if (input && input->buf && input->buf->buffer && input->cur && input->end && input->cur <= input->end) {
        TagScanner tags = newScanner(probe->nodesInARun);
        // The declaration lies before `cur` and holds no element; lines go on from it.
        tags.feed(reinterpret_cast<const char *>(input->cur), input->end - input->cur);
        if (input->buf->encoder && input->buf->raw && !tags.stopped())
            scanRaw(input->buf->encoder, xmlBufContent(input->buf->raw), xmlBufUse(input->buf->raw), tags);
        probe->refusal = refusalOf(tags, input->line);
    }
    xmlStopParser(ctxt);
}

}  // namespace

QString crowdedElementMessage(qint64 line)
{
    return QStringLiteral("Element w wierszu %1 dokumentu XML ma więcej niż %2 atrybutów.")
        .arg(line)
        .arg(MaxAttributesPerElement);
}

QString crowdedScopeMessage(qint64 line)
{
    return QStringLiteral("Element w wierszu %1 dokumentu XML ma w zasięgu więcej niż %2 deklaracji przestrzeni nazw.")
        .arg(line)
        .arg(MaxNamespacesInScope);
}

QString refusalBeforeParsing(const QByteArray &bytes, const std::function<void(qsizetype)> &read, qint64 nodesInARun)
{
    if (bytes.size() > INT_MAX)
        return readrules::tooLarge();
    if (markupInRawBytes(bytes)) {
        constexpr qsizetype kPiece = 4 * 1024 * 1024;
        TagScanner tags = newScanner(nodesInARun);
        for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
            const qsizetype n = std::min(kPiece, bytes.size() - at);
            if (tags.feed(bytes.constData() + at, n))
                return refusalOf(tags);
            if (read)
                read(at + n);
        }
        return QString();
    }
    xmlInitParser();
    ErrorCapture captured;
    std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt || !ctxt->sax)
        return readrules::outOfMemory();
    Probe probe;
    probe.nodesInARun = nodesInARun;
    ctxt->_private = &probe;
    ctxt->sax->startDocument = scanRest;
    xmlDoc *partial = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), nullptr, nullptr, readrules::kOptions);
    if (partial)
        xmlFreeDoc(partial);
    if (!probe.refusal.isEmpty())
        return probe.refusal;
    // The parser stops short of the first element only on a fault (an empty document, an
    // encoding it cannot decode, a broken declaration); it would parse on without telling
    // anyone, so the document is refused here with that fault.
    if (!probe.reached)
        return parseFailure(xmlCtxtGetLastError(ctxt.get()), captured);
    return QString();
}

}  // namespace xml
