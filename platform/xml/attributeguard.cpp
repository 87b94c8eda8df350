#include "platform/xml/attributeguard.h"
#include "platform/xml/tagscanner.h"
#include "platform/xml/xmlerrors.h"
#include <climits>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <memory>

namespace xml {

namespace {

constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct ParserCtxtFree {
    void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};

struct Probe {
    bool reached = false;
    qint64 crowdedLine = 0;
};

// The parser calls this once it has read the byte order mark and the XML declaration and
// switched to the encoding they name, before the first element. From here on the rest
// of the input is decoded exactly as the parser would decode it and scanned; then the
// probe ends, having parsed nothing more.
void scanRest(void *ctx)
{
    auto *ctxt = static_cast<xmlParserCtxt *>(ctx);
    auto *probe = static_cast<Probe *>(ctxt->_private);
    probe->reached = true;
    xmlParserInputPtr input = ctxt->input;
    if (input && input->buf && input->buf->buffer && input->base && input->cur) {
        // The declaration lies before `cur`; decoding only ever appends behind it.
        const size_t from = size_t(input->cur - input->base);
        while (xmlParserInputBufferGrow(input->buf, 1 << 20) > 0) {
        }
        const xmlChar *text = xmlBufContent(input->buf->buffer);
        const size_t used = xmlBufUse(input->buf->buffer);
        if (text && used > from) {
            TagScanner scanner(MaxAttributesPerElement);
            // The declaration itself holds no element, so lines go on from where it ends.
            qint64 lineOffset = input->line - 1;
            if (scanner.feed(reinterpret_cast<const char *>(text) + from, qsizetype(used - from)))
                probe->crowdedLine = scanner.crowdedLine() + lineOffset;
        }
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

QString refusalBeforeParsing(const QByteArray &bytes)
{
    if (bytes.size() > INT_MAX)
        return QStringLiteral("Dokument XML jest zbyt duży.");
    xmlInitParser();
    ErrorCapture captured;
    std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt || !ctxt->sax)
        return QStringLiteral("Brak pamięci na odczyt dokumentu XML.");
    Probe probe;
    ctxt->_private = &probe;
    ctxt->sax->startDocument = scanRest;
    xmlDoc *partial = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), nullptr, nullptr, kOptions);
    if (partial)
        xmlFreeDoc(partial);
    if (probe.crowdedLine > 0)
        return crowdedElementMessage(probe.crowdedLine);
    // The parser stops short of the first element only on a fault (an empty document, an
    // encoding it cannot decode, a broken declaration); it would parse on without telling
    // anyone, so the document is refused here with that fault.
    if (!probe.reached)
        return parseFailure(xmlCtxtGetLastError(ctxt.get()), captured.messages());
    return QString();
}

}  // namespace xml
