/*
 * Collects libxml2's error messages while an ErrorCapture lives, by installing its own structured
 * and generic handlers and restoring the previous ones on destruction. On destruction, the
 * messages go to a process-wide sink. Faults of error level are kept apart, and parseFailure turns
 * the first of them into a Polish reason with a line number. undecodedRest reuses parseFailure
 * when a decoder fault was captured in a read that otherwise succeeded.
 */
#include "platform/xml/xmlerrors.h"
#include "platform/core/reasons.h"
#include <cstdarg>
#include <cstdio>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <mutex>

namespace xml {

namespace {

// Guards the sink against being replaced while a capture's destructor on another thread is calling
// it.
std::mutex gSinkMutex;
std::function<void(const QString &)> &sinkRef()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// Every message is logged, with its line when it has one. Only error-level and fatal reports
// become faults, so a warning can never be chosen as the cause.
void structured(void *ctx, xmlErrorPtr error)
{
    if (ctx && error && error->message) {
        const QString text = QString::fromUtf8(error->message).trimmed();
        auto *capture = static_cast<ErrorCapture *>(ctx);
        capture->add(error->line > 0 ? QStringLiteral("wiersz %1: %2").arg(error->line).arg(text) : text);
        if (error->level >= XML_ERR_ERROR)
            capture->addFault({error->code, error->line, text});
    }
}

void generic(void *ctx, const char *format, ...)
{
    if (!ctx || !format)
        return;
    // vsnprintf truncates a longer message to 1023 characters.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<ErrorCapture *>(ctx)->add(QString::fromUtf8(buffer));
}

}  // namespace

// The handlers in place before are kept, so that nested captures or the program's own handlers
// come back intact.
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
    // The sink is called only when something was collected, with all messages joined into one
    // line.
    if (m_messages.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(gSinkMutex);
    if (sinkRef())
        sinkRef()(QStringLiteral("XML: ") + m_messages.join(QStringLiteral("; ")));
}

void ErrorCapture::add(const QString &message)
{
    const QString text = message.trimmed();
    // Duplicates are dropped, so a message that was both reported and added as the cause appears
    // once.
    if (!text.isEmpty() && !m_messages.contains(text))
        m_messages << text;
}

namespace {

reasons::Document kindOf(const ErrorCapture::Fault &f)
{
    using reasons::Document;
    switch (f.code) {
    // The code stands for any character the parser cannot take; this text for bytes that
    // are no UTF-8 where nothing declared another encoding.
    case XML_ERR_INVALID_CHAR:
        // libxml2 uses one code for any bad character. The message text separates bytes that are
        // not UTF-8 from other bad characters.
        return f.message.startsWith(QLatin1String("Input is not proper UTF-8")) ? Document::NotUtf8
                                                                                : Document::BadMarkup;
    case XML_I18N_CONV_FAILED:
    case XML_ERR_INVALID_ENCODING: return Document::NotInItsEncoding;
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING: return Document::UnknownEncoding;
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_DOCUMENT_START: return Document::Empty;
    case XML_ERR_DOCUMENT_END: return Document::EndOfRoot;
    case XML_ERR_TAG_NAME_MISMATCH: return Document::TagMismatch;
    case XML_ERR_TAG_NOT_FINISHED: return Document::Unfinished;
    case XML_ERR_ATTRIBUTE_REDEFINED: return Document::RepeatedAttribute;
    case XML_ERR_NO_MEMORY: return Document::NoMemory;
    default: return Document::BadMarkup;
    }
}

}  // namespace

QString parseFailure(const _xmlError *last, ErrorCapture &captured, int fallbackLine, bool rootBegun)
{
    ErrorCapture::Fault cause;
    if (const ErrorCapture::Fault *first = captured.firstFault())
        cause = *first;
    else if (last)
        cause = {last->code, last->line, last->message ? QString::fromUtf8(last->message).trimmed() : QString()};
    int line = fallbackLine;
    for (const ErrorCapture::Fault &f : captured.faults()) {
        if (f.line > 0) {
            line = f.line;
            break;
        }
    }
    if (line <= 0 && last && last->line > 0)
        line = last->line;
    // The parser's own words stay in the log (the capture writes what it collected).
    if (!cause.message.isEmpty())
        captured.add(cause.message);
    reasons::Document kind = kindOf(cause);
    // A push parser that ran out of input before any element reports it as data after the root, so
    // without a root the document is told as empty.
    if (kind == reasons::Document::EndOfRoot && !rootBegun)
        kind = reasons::Document::Empty;
    const QString reason = reasons::document(kind);
    if (line > 0)
        return QStringLiteral("Błąd XML w wierszu %1: %2").arg(line).arg(reason);
    return QStringLiteral("Błąd XML: %1").arg(reason);
}

QString undecodedRest(ErrorCapture &captured, int fallbackLine)
{
    for (const ErrorCapture::Fault &f : captured.faults())
        if (f.code == XML_I18N_CONV_FAILED)
            return parseFailure(nullptr, captured, fallbackLine);
    return QString();
}

void ErrorCapture::addFault(const Fault &fault) { m_faults.push_back(fault); }

void setDiagnosticSink(std::function<void(const QString &)> sink)
{
    // Same lock as the destructor, so a sink is never swapped while it is being called.
    std::lock_guard<std::mutex> lock(gSinkMutex);
    sinkRef() = std::move(sink);
}

}  // namespace xml
