/*
 * Streams an XML document into a caller's QByteArray: the constructor builds a libxml2 output
 * buffer whose callbacks append to that array and hands it to a text writer. Each writing call
 * returns false at once when there is no writer or an error already stands. Values are cleaned and
 * UTF-8 encoded into the reused m_scratch before libxml2 sees them, and check() keeps only the
 * first failure. The encoding is validated in startDocument before the declaration goes out.
 * endDocument closes open elements and then flushes, which is what moves the last buffered bytes
 * into the array.
 */
#include "platform/xml/xmlwriter.h"
#include <libxml/encoding.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlwriter.h>
#include <algorithm>

namespace xml {

namespace {

// QByteArray data is always null-terminated, so libxml2 can read it as a C string.
const xmlChar *X(const char *s) { return reinterpret_cast<const xmlChar *>(s); }
const xmlChar *X(const QByteArray &s) { return reinterpret_cast<const xmlChar *>(s.constData()); }

void freeWriter(_xmlTextWriter *w)
{
    if (w)
        xmlFreeTextWriter(w);
}

// Below 0x20 only tab, line feed and carriage return pass; surrogates are left to the caller,
// which sees them in pairs.
bool allowed(char32_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

// Receives the encoded bytes from libxml2's output buffer.
struct XmlWriter::Sink {
    QByteArray *out;

    // Returning len tells libxml2 every byte was taken; a shorter count would be treated as a
    // write error.
    static int write(void *ctx, const char *buffer, int len)
    {
        // Grown by doubling: a message of many megabytes arrives in pieces of a few
        // kilobytes, and growing by the piece would copy it over and over.
        QByteArray &out = *static_cast<Sink *>(ctx)->out;
        const qsizetype need = out.size() + len;
        // Example: size 8000, capacity 8192, len 4000 gives need 12000, and max(12000, 16384)
        // reserves 16384.
        if (need > out.capacity())
            out.reserve(std::max(need, 2 * out.capacity()));
        out.append(buffer, len);
        return len;
    }
    // The array belongs to the caller, so closing has nothing to release.
    static int close(void *) { return 0; }
};

XmlWriter::XmlWriter(QByteArray *out) : XmlWriter(out, Options()) {}

// The Sink lives on the heap so the context pointer handed to libxml2 never moves.
XmlWriter::XmlWriter(QByteArray *out, const Options &options)
    : m_sink(std::make_unique<Sink>(Sink{out})), m_writer(nullptr, freeWriter), m_options(options)
{
    // With no writer built, every later call fails at its guard and the message stays as set here.
    if (!out) {
        m_error = QStringLiteral("Brak bufora wyjściowego dla zapisu XML.");
        return;
    }
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(&Sink::write, &Sink::close, m_sink.get(), nullptr);
    if (!buffer) {
        m_error = QStringLiteral("Nie można utworzyć bufora zapisu XML.");
        return;
    }
    xmlTextWriterPtr writer = xmlNewTextWriter(buffer);  // takes the buffer over on success
    if (!writer) {
        // The writer was not made, so the buffer is still ours to close.
        xmlOutputBufferClose(buffer);
        m_error = QStringLiteral("Nie można utworzyć zapisu XML.");
        return;
    }
    m_writer.reset(writer);
    if (m_options.indent) {
        // An indentation failure is recorded but construction goes on; later calls then fail
        // through hasError().
        check(xmlTextWriterSetIndent(writer, 1), "indent");
        check(xmlTextWriterSetIndentString(writer, X(m_options.indentString)), "indent");
    }
}

XmlWriter::~XmlWriter() = default;

bool XmlWriter::check(int rc, const char *what)
{
    // Once a message exists it is never replaced, and every later check answers false even when rc
    // is fine.
    if (rc < 0 && m_error.isEmpty())
        m_error = QStringLiteral("Błąd zapisu XML (%1).").arg(QLatin1String(what));
    return m_error.isEmpty();
}

QByteArray XmlWriter::cleanUtf8(const QString &value)
{
    QByteArray out;
    encodeClean(value, out);
    return out;
}

void XmlWriter::encodeClean(const QString &value, QByteArray &out)
{
    // One pass: UTF-16 to UTF-8, mending what XML cannot carry on the way. The buffer is
    // the caller's, so a writer reuses one allocation for every value.
    const qsizetype n = value.size();
    const char16_t *p = reinterpret_cast<const char16_t *>(value.constData());
    // Each UTF-16 unit yields at most three bytes; a surrogate pair, two units, yields four, under
    // its six, so n * 3 always suffices.
    out.resize(n * 3);
    char *o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            *o++ = allowed(c) ? char(c) : ' ';
            continue;
        }
        // Only a high surrogate followed by a low one forms a pair; a lone surrogate falls to the
        // next branch and becomes a blank.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), p[i + 1]);
            // Skips the low surrogate already used. Example: U+1F600 encodes as F0 9F 98 80.
            ++i;
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c) || !allowed(c)) {
            *o++ = ' ';
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    // Shrinks to what was written; QByteArray keeps the terminating null, which X relies on.
    out.resize(o - out.constData());
}

bool XmlWriter::startDocument()
{
    if (!m_writer || hasError())
        return false;
    // The handler is looked up only to prove the encoding is known and is closed straight away; an
    // unknown name fails before any declaration is written.
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(m_options.encoding.constData());
    if (handler)
        xmlCharEncCloseFunc(handler);
    else {
        m_error = QStringLiteral("Nieobsługiwane kodowanie znaków: %1.").arg(QString::fromLatin1(m_options.encoding));
        return false;
    }
    // A null standalone leaves the attribute out of the declaration.
    return check(xmlTextWriterStartDocument(m_writer.get(), "1.0", m_options.encoding.constData(),
                                            m_options.standalone ? "yes" : nullptr),
                 "declaration");
}

bool XmlWriter::endDocument()
{
    if (!m_writer || hasError())
        return false;
    // The flush runs only if ending succeeded; without it the tail could stay inside libxml2's
    // buffer.
    return check(xmlTextWriterEndDocument(m_writer.get()), "end of document") && flush();
}

bool XmlWriter::startElement(const char *name)
{
    if (!m_writer || hasError())
        return false;
    return check(xmlTextWriterStartElement(m_writer.get(), X(name)), name);
}

bool XmlWriter::startElement(const QString &name)
{
    // The temporary from toUtf8 lives until the end of the full expression, so the pointer stays
    // valid during the call.
    return startElement(name.toUtf8().constData());
}

bool XmlWriter::endElement()
{
    if (!m_writer || hasError())
        return false;
    return check(xmlTextWriterEndElement(m_writer.get()), "end of element");
}

bool XmlWriter::attribute(const char *name, const QString &value)
{
    if (!m_writer || hasError())
        return false;
    // m_scratch is overwritten per value, reusing its allocation across calls.
    encodeClean(value, m_scratch);
    return check(xmlTextWriterWriteAttribute(m_writer.get(), X(name), X(m_scratch)), name);
}

bool XmlWriter::attribute(const QString &name, const QString &value)
{
    return attribute(name.toUtf8().constData(), value);
}

bool XmlWriter::text(const QString &value)
{
    if (!m_writer || hasError())
        return false;
    encodeClean(value, m_scratch);
    // libxml2 escapes markup characters here; the encoding conversion happens later, in its output
    // buffer.
    return check(xmlTextWriterWriteString(m_writer.get(), X(m_scratch)), "text");
}

bool XmlWriter::flush()
{
    if (!m_writer || hasError())
        return false;
    return check(xmlTextWriterFlush(m_writer.get()), "flush");
}

}  // namespace xml
