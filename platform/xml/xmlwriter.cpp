#include "platform/xml/xmlwriter.h"
#include <libxml/encoding.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlwriter.h>

namespace xml {

namespace {

const xmlChar *X(const char *s) { return reinterpret_cast<const xmlChar *>(s); }
const xmlChar *X(const QByteArray &s) { return reinterpret_cast<const xmlChar *>(s.constData()); }

void freeWriter(_xmlTextWriter *w)
{
    if (w)
        xmlFreeTextWriter(w);
}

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

    static int write(void *ctx, const char *buffer, int len)
    {
        static_cast<Sink *>(ctx)->out->append(buffer, len);
        return len;
    }
    static int close(void *) { return 0; }
};

XmlWriter::XmlWriter(QByteArray *out) : XmlWriter(out, Options()) {}

XmlWriter::XmlWriter(QByteArray *out, const Options &options)
    : m_sink(std::make_unique<Sink>(Sink{out})), m_writer(nullptr, freeWriter), m_options(options)
{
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
        xmlOutputBufferClose(buffer);
        m_error = QStringLiteral("Nie można utworzyć zapisu XML.");
        return;
    }
    m_writer.reset(writer);
    if (m_options.indent) {
        check(xmlTextWriterSetIndent(writer, 1), "indent");
        check(xmlTextWriterSetIndentString(writer, X(m_options.indentString)), "indent");
    }
}

XmlWriter::~XmlWriter() = default;

bool XmlWriter::check(int rc, const char *what)
{
    if (rc < 0 && m_error.isEmpty())
        m_error = QStringLiteral("Błąd zapisu XML (%1).").arg(QLatin1String(what));
    return m_error.isEmpty();
}

QByteArray XmlWriter::cleanUtf8(const QString &value)
{
    const qsizetype n = value.size();
    const QChar *p = value.constData();
    qsizetype i = 0;
    // Most values hold nothing to mend: look first, copy only when needed.
    for (; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x20 ? !allowed(c) : (c >= 0xD800 || c == 0xFFFE))
            break;
    }
    if (i == n)
        return value.toUtf8();

    QString mended;
    mended.reserve(n);
    for (i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            mended.append(p[i]).append(p[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c) || !allowed(c)) {
            mended.append(QLatin1Char(' '));
        } else {
            mended.append(p[i]);
        }
    }
    return mended.toUtf8();
}

bool XmlWriter::startDocument()
{
    if (!m_writer || hasError())
        return false;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(m_options.encoding.constData());
    if (handler)
        xmlCharEncCloseFunc(handler);
    else {
        m_error = QStringLiteral("Nieobsługiwane kodowanie znaków: %1.").arg(QString::fromLatin1(m_options.encoding));
        return false;
    }
    return check(xmlTextWriterStartDocument(m_writer.get(), "1.0", m_options.encoding.constData(),
                                            m_options.standalone ? "yes" : nullptr),
                 "declaration");
}

bool XmlWriter::endDocument()
{
    if (!m_writer || hasError())
        return false;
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
    return check(xmlTextWriterWriteAttribute(m_writer.get(), X(name), X(cleanUtf8(value))), name);
}

bool XmlWriter::attribute(const QString &name, const QString &value)
{
    return attribute(name.toUtf8().constData(), value);
}

bool XmlWriter::text(const QString &value)
{
    if (!m_writer || hasError())
        return false;
    return check(xmlTextWriterWriteString(m_writer.get(), X(cleanUtf8(value))), "text");
}

bool XmlWriter::flush()
{
    if (!m_writer || hasError())
        return false;
    return check(xmlTextWriterFlush(m_writer.get()), "flush");
}

}  // namespace xml
