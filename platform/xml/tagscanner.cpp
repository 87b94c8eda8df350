#include "platform/xml/tagscanner.h"
#include <cstring>

namespace xml {

namespace {
constexpr char kComment[] = "!--";
constexpr char kCData[] = "![CDATA[";

bool startsOf(const QByteArray &opened, const char *markup)
{
    return opened.size() <= qsizetype(std::strlen(markup))
        && std::strncmp(opened.constData(), markup, opened.size()) == 0;
}
}  // namespace

bool TagScanner::feed(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size && !crowded(); ++i) {
        step(data[i]);
        if (data[i] == '\n')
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
            m_opened.clear();
            m_tagLine = m_line;
        }
        return;
    case State::Open:
        m_opened += c;
        if (m_opened.at(0) == '?') {
            skipUntil("?>");
        } else if (m_opened.at(0) == '/') {
            skipUntil(">");
        } else if (m_opened.at(0) == '!') {
            if (m_opened == kComment) {
                skipUntil("-->");
            } else if (m_opened == kCData) {
                skipUntil("]]>");
            } else if (!startsOf(m_opened, kComment) && !startsOf(m_opened, kCData)) {
                // Any other declaration ends at its first '>', which may be among the
                // characters read while its kind was not yet known.
                const QByteArray rest = m_opened.mid(1);
                skipUntil(">");
                for (const char r : rest)
                    step(r);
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
