#pragma once
// What the transfer and listing operations share: the line break of their messages,
// the guard that raises the end of progress once on every way out, the pause that lets
// the window repaint, and the login written to the transfer logs.
#include "platform/value/value.h"
#include <QString>
#include <cstdint>
#include <functional>

namespace transfer {

inline const QString CrLf = QStringLiteral("\r\n");

// Calls `end` when the scope is left, however it is left.
class EndOfProgress {
public:
    explicit EndOfProgress(std::function<void()> end) : m_end(std::move(end)) {}
    ~EndOfProgress() { m_end(); }
    EndOfProgress(const EndOfProgress &) = delete;
    EndOfProgress &operator=(const EndOfProgress &) = delete;

private:
    std::function<void()> m_end;
};

// Lets the window system process what is pending (the progress bar repaints), at most
// every few hundredths of a second: a month of thousands of orders would otherwise spend
// more time asking for events than writing.
void processEvents();

// Functions::NzStr of a text (NULs as blanks, blanks around it removed), without copying
// the ordinary text that needs neither.
QString tekst(const QString &text);
QString tekst(const Value &value);

// The login for a log row: NULs as blanks, trimmed, the acting user when that leaves
// nothing, cut to the column's 20 characters.
QString logLogin(const QString &login);

// A whole-number column's value: null for 0 (a whole number, never a Decimal, which
// the storage would keep as ten-thousandths).
Value wholeOrNull(std::int64_t v);

// "sentence CR LF [reason]".
QString withReason(const QString &sentence, const QString &reason);

}  // namespace transfer
