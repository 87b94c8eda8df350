#include "platform/xml/xmldocument.h"
#include "platform/xml/readrules.h"
#include "platform/xml/attributeguard.h"
#include "platform/xml/xmlerrors.h"
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace xml {

namespace {

struct ParserCtxtFree {
    void operator()(xmlParserCtxt *c) const { xmlFreeParserCtxt(c); }
};

struct DoctypeSeen {
    bool seen = false;
};

// Called by the parser when it meets "<!DOCTYPE": nothing of the declaration is read
// further, the parse ends as failed.
void refuseDoctype(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *ctxt = static_cast<xmlParserCtxt *>(ctx);
    if (auto *flag = static_cast<DoctypeSeen *>(ctxt->_private))
        flag->seen = true;
    xmlStopParser(ctxt);
}

}  // namespace

std::optional<Document> Document::parseMemory(const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &reason) -> std::optional<Document> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (bytes.size() > INT_MAX)
        return fail(readrules::tooLarge());
    if (const QString refused = refusalBeforeParsing(bytes); !refused.isEmpty())
        return fail(refused);
    xmlInitParser();
    ErrorCapture captured;
    std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt || !ctxt->sax)
        return fail(readrules::outOfMemory());
    DoctypeSeen doctype;
    ctxt->_private = &doctype;
    ctxt->sax->internalSubset = refuseDoctype;

    xmlDoc *parsed = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), nullptr, nullptr, readrules::kOptions);
    std::shared_ptr<xmlDoc> doc(parsed, [](xmlDoc *d) {
        if (d)
            xmlFreeDoc(d);
    });
    if (doctype.seen || (doc && (doc->intSubset || doc->extSubset)))
        return fail(readrules::doctypeRefused());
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
    QByteArray bytes = f.read(size);
    if (f.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Nie można odczytać pliku %1: %2").arg(path, f.errorString()));
    if (bytes.size() != size || !f.read(1).isEmpty())
        return fail(QStringLiteral("Plik %1 zmienił się podczas odczytu.").arg(path));
    return bytes;
}

std::optional<Document> Document::parseFile(const QString &path, QString *error, qint64 maxBytes)
{
    const std::optional<QByteArray> bytes = readFile(path, error, maxBytes);
    if (!bytes)
        return std::nullopt;
    return parseMemory(*bytes, error);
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
