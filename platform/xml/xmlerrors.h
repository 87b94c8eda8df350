#pragma once
// libxml2 reports some faults (an undecodable byte, an unknown encoding) outside the
// parser context, and by default prints them to standard error. While an ErrorCapture
// lives, every message of libxml2 on this thread is collected instead, so that it can
// join the failure message; on destruction the collected messages go to the sink the
// program installs (the error log) and the handlers in place before are restored.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct _xmlError;

namespace xml {

class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    // The messages collected so far, in order, trimmed, each once.
    QStringList messages() const { return m_messages; }
    void add(const QString &message);
    // The first fault libxml2 reported with its code: the cause, where later faults are
    // its consequences (an undecodable byte ends the input, which then ends too early).
    struct Fault {
        int code = 0;
        int line = 0;
        QString message;
    };
    void addFault(const Fault &fault);
    const Fault *firstFault() const { return m_faults.empty() ? nullptr : &m_faults.front(); }
    const std::vector<Fault> &faults() const { return m_faults; }

private:
    void *m_previousStructured;
    void *m_previousStructuredContext;
    void *m_previousGeneric;
    void *m_previousGenericContext;
    QStringList m_messages;
    std::vector<Fault> m_faults;
};

// The failure of a parse as the readers report it: "Błąd XML w wierszu N: reason", the
// reason in Polish, taken from the first fault captured (else from `last`, the parser's
// last error); the line from the first fault that has one, else `fallbackLine` when
// above 0. What libxml2 said goes to the log with the captured messages. A push parser
// tells the end of its input before the root element (or before the four bytes it needs
// to guess an encoding) as an end after it: with `rootBegun` false the document is told
// as one that does not begin with an element.
QString parseFailure(const _xmlError *last, ErrorCapture &captured, int fallbackLine = 0, bool rootBegun = true);

// A byte the declared encoding lacks stops the decoder, and a parser that meets it after
// the root element has ended takes that for the end of its input and finishes without a
// fault of its own. The document is not in its encoding all the same: the readers ask this
// at the end of a read that went well, and refuse with the decoder's fault when one was
// captured (empty when none was).
QString undecodedRest(ErrorCapture &captured, int fallbackLine);

// Where the captured messages are written; wired at start-up to the error log. Empty
// (the default): they are only given to the caller.
void setDiagnosticSink(std::function<void(const QString &)> sink);

}  // namespace xml
