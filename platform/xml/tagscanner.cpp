#include "platform/xml/tagscanner.h"
#include <algorithm>
#include <cstring>

namespace xml {

namespace {
constexpr char kComment[] = "!--";
constexpr char kCData[] = "![CDATA[";

bool startsOf(const char *opened, int length, const char *markup)
{
    return length <= int(std::strlen(markup)) && std::strncmp(opened, markup, std::size_t(length)) == 0;
}

bool is(const char *opened, int length, const char *markup)
{
    return length == int(std::strlen(markup)) && std::strncmp(opened, markup, std::size_t(length)) == 0;
}
}  // namespace

bool TagScanner::feed(const char *data, qsizetype size)
{
    const char *const end = data + size;
    for (const char *p = data; p < end && !crowded(); ++p) {
        if (m_state == State::Text) {
            // Text is passed over whole up to the next markup, counting its lines.
            const auto *open = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
            const char *stop = open ? open : end;
            m_line += std::count(p, stop, '\n');
            p = stop;
            if (!open)
                break;
        } else if (m_state == State::StartTag && m_quote) {
            // So is a quoted value, up to its closing quote: most of a message is values.
            const auto *close = static_cast<const char *>(std::memchr(p, m_quote, std::size_t(end - p)));
            const char *stop = close ? close : end;
            m_line += std::count(p, stop, '\n');
            p = stop;
            if (!close)
                break;
        } else if (m_state == State::StartTag) {
            // Between the values only a quote, '=', '>' or a line end changes anything.
            while (p < end && *p != '"' && *p != '\'' && *p != '=' && *p != '>' && *p != '\n')
                ++p;
            if (p == end)
                break;
        }
        step(*p);
        if (*p == '\n')
            ++m_line;
    }
    return crowded();
}

void TagScanner::skipUntil(const char *terminator)
{
    m_state = State::Skip;
    m_terminator = terminator;
    m_matched = 0;
}

void TagScanner::step(char c)
{
    switch (m_state) {
    case State::Text:
        if (c == '<') {
            m_state = State::Open;
            m_openedLength = 0;
            m_tagLine = m_line;
        }
        return;
    case State::Open:
        m_opened[m_openedLength++] = c;
        if (m_opened[0] == '?') {
            skipUntil("?>");
        } else if (m_opened[0] == '/') {
            skipUntil(">");
        } else if (m_opened[0] == '!') {
            if (is(m_opened, m_openedLength, kComment)) {
                skipUntil("-->");
            } else if (is(m_opened, m_openedLength, kCData)) {
                skipUntil("]]>");
            } else if (!startsOf(m_opened, m_openedLength, kComment) && !startsOf(m_opened, m_openedLength, kCData)) {
                // Any other declaration ends at its first '>', which may be among the
                // characters read while its kind was not yet known.
                const int length = m_openedLength;
                skipUntil(">");
                for (int i = 1; i < length && m_state == State::Skip; ++i)
                    step(m_opened[i]);
            }
        } else {
            m_state = State::StartTag;
            m_attributes = 0;
            m_quote = 0;
            step(c);
        }
        return;
    case State::StartTag:
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '=') {
            if (++m_attributes > m_cap)
                m_crowdedLine = m_tagLine;
        } else if (c == '>') {
            m_state = State::Text;
        }
        return;
    case State::Skip:
        if (c == m_terminator[m_matched]) {
            if (m_terminator[++m_matched] == '\0')
                m_state = State::Text;
        } else if (m_matched > 0 && c == m_terminator[0] && m_terminator[m_matched - 1] == m_terminator[0]) {
            // "--->" still ends a comment, "]]]>" a CDATA section: the run of the
            // terminator's first character goes on.
        } else {
            m_matched = c == m_terminator[0] ? 1 : 0;
        }
        return;
    }
}

}  // namespace xml
