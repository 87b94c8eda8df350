#include "platform/xml/xmlerrors.h"
#include <cstdarg>
#include <cstdio>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <mutex>

namespace xml {

namespace {

std::mutex gSinkMutex;
std::function<void(const QString &)> &sinkRef()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

void structured(void *ctx, xmlErrorPtr error)
{
    if (ctx && error && error->message) {
        const QString text = QString::fromUtf8(error->message).trimmed();
        static_cast<ErrorCapture *>(ctx)->add(
            error->line > 0 ? QStringLiteral("wiersz %1: %2").arg(error->line).arg(text) : text);
    }
}

void generic(void *ctx, const char *format, ...)
{
    if (!ctx || !format)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<ErrorCapture *>(ctx)->add(QString::fromUtf8(buffer));
}

}  // namespace

ErrorCapture::ErrorCapture()
    : m_previousStructured(reinterpret_cast<void *>(xmlStructuredError)),
      m_previousStructuredContext(xmlStructuredErrorContext),
      m_previousGeneric(reinterpret_cast<void *>(xmlGenericError)),
      m_previousGenericContext(xmlGenericErrorContext)
{
    xmlSetStructuredErrorFunc(this, structured);
    xmlSetGenericErrorFunc(this, generic);
}

ErrorCapture::~ErrorCapture()
{
    xmlSetStructuredErrorFunc(m_previousStructuredContext,
                              reinterpret_cast<xmlStructuredErrorFunc>(m_previousStructured));
    xmlSetGenericErrorFunc(m_previousGenericContext, reinterpret_cast<xmlGenericErrorFunc>(m_previousGeneric));
    if (m_messages.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(gSinkMutex);
    if (sinkRef())
        sinkRef()(QStringLiteral("XML: ") + m_messages.join(QStringLiteral("; ")));
}

void ErrorCapture::add(const QString &message)
{
    const QString text = message.trimmed();
    if (!text.isEmpty() && !m_messages.contains(text))
        m_messages << text;
}

QString parseFailure(const _xmlError *e, const QStringList &captured)
{
    QString reason =
        e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("dokument nie jest poprawnym XML");
    // What libxml2 said outside the parser (an encoding it cannot decode) tells more
    // than the parser's last word alone.
    for (const QString &m : captured) {
        if (!m.endsWith(reason))
            reason += QStringLiteral("\n[") + m + QStringLiteral("]");
    }
    if (e && e->line > 0)
        return QStringLiteral("Błąd XML w wierszu %1: %2").arg(e->line).arg(reason);
    return QStringLiteral("Błąd XML: %1").arg(reason);
}

void setDiagnosticSink(std::function<void(const QString &)> sink)
{
    std::lock_guard<std::mutex> lock(gSinkMutex);
    sinkRef() = std::move(sink);
}

}  // namespace xml
