#pragma once
// libxml2 reports some faults (an undecodable byte, an unknown encoding) outside the
// parser context, and by default prints them to standard error. While an ErrorCapture
// lives, every message of libxml2 on this thread is collected instead, so that it can
// join the failure message; on destruction the collected messages go to the sink the
// program installs (the error log) and the handlers in place before are restored.
#include <QString>
#include <QStringList>
#include <functional>

struct _xmlError;

namespace xml {

// The failure of a parse as the readers report it: "Błąd XML w wierszu N: reason",
// followed by what libxml2 said outside the parser (in brackets, each once).
QString parseFailure(const _xmlError *error, const QStringList &captured);

class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    // The messages collected so far, in order, trimmed, each once.
    QStringList messages() const { return m_messages; }
    void add(const QString &message);

private:
    void *m_previousStructured;
    void *m_previousStructuredContext;
    void *m_previousGeneric;
    void *m_previousGenericContext;
    QStringList m_messages;
};

// Where the captured messages are written; wired at start-up to the error log. Empty
// (the default): they are only given to the caller.
void setDiagnosticSink(std::function<void(const QString &)> sink);

}  // namespace xml
