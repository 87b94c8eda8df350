/*
 * Wraps libxml2's text writer over an in-memory buffer. The constructor creates the buffer and the
 * writer and writes the XML declaration; startElement, attribute and endElement then stream the
 * tree in call order. finish closes the document, flushes the writer and copies out the bytes.
 * check turns any negative libxml return into std::runtime_error naming the step.
 */
#include "orders_transfer/pxdwriter.h"
#include <libxml/xmlwriter.h>
#include <stdexcept>

struct PxdWriter::Impl {
    xmlBufferPtr buffer = nullptr;
    xmlTextWriterPtr writer = nullptr;
    // The writer is freed before the buffer it writes into; either may still be null when the
    // constructor threw part way.
    ~Impl()
    {
        if (writer)
            xmlFreeTextWriter(writer);
        if (buffer)
            xmlBufferFree(buffer);
    }
};

namespace {
const xmlChar *x(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

void check(int rc, const char *what)
{
    if (rc < 0)
        throw std::runtime_error(std::string("Nie można zapisać komunikatu XML: ") + what);
}

// XML 1.0 allows no other control character, not even as a reference.
QString xmlSafe(const QString &v)
{
    QString out = v;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Example: U+0001 becomes a blank, while tab, LF and CR are kept; U+FFFE and U+FFFF are
        // replaced as well.
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            c = QLatin1Char(' ');
    }
    return out;
}
}  // namespace

// d exists before any libxml call, so a throw below still frees whatever was created, through
// ~Impl.
PxdWriter::PxdWriter() : d(std::make_unique<Impl>())
{
    d->buffer = xmlBufferCreate();
    if (!d->buffer)
        throw std::runtime_error("Nie można utworzyć bufora komunikatu XML.");
    d->writer = xmlNewTextWriterMemory(d->buffer, 0);
    if (!d->writer)
        throw std::runtime_error("Nie można utworzyć zapisu komunikatu XML.");
    check(xmlTextWriterSetIndent(d->writer, 1), "wcięcia");
    check(xmlTextWriterSetIndentString(d->writer, x("  ")), "wcięcia");
    check(xmlTextWriterStartDocument(d->writer, "1.0", "Windows-1250", "yes"), "nagłówek");
}

PxdWriter::~PxdWriter() = default;

void PxdWriter::startElement(const char *name)
{
    check(xmlTextWriterStartElement(d->writer, x(name)), name);
}

void PxdWriter::attribute(const char *name, const QString &value)
{
    // Text reaches libxml as UTF-8; the writer converts it to the encoding declared in the
    // constructor.
    const QByteArray utf8 = xmlSafe(value).toUtf8();
    check(xmlTextWriterWriteAttribute(d->writer, x(name), x(utf8.constData())), name);
}

void PxdWriter::endElement()
{
    check(xmlTextWriterEndElement(d->writer), "koniec elementu");
}

QByteArray PxdWriter::finish()
{
    check(xmlTextWriterEndDocument(d->writer), "koniec dokumentu");
    check(xmlTextWriterFlush(d->writer), "zapis bufora");
    // The bytes are copied into the QByteArray, since the buffer is freed together with the
    // writer.
    return QByteArray(reinterpret_cast<const char *>(xmlBufferContent(d->buffer)), xmlBufferLength(d->buffer));
}
