#include "platform/xml/tagscanner.h"
#include "platform/xml/readtally.h"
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

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What may change the scan of a start tag between its values: a quote, '=', '>', a line
// end, or the first letter of "xmlns" beginning a name.
bool mattersInTag(const char *p, const char *data, char before)
{
    const char c = *p;
    return c == '"' || c == '\'' || c == '=' || c == '>' || c == '\n'
        || (c == 'x' && isSpace(p > data ? p[-1] : before));
}

constexpr char kDeclaration[] = "xmlns:";
}  // namespace

bool TagScanner::stopped() const { return crowded() || readTally().pastBudget(); }

bool TagScanner::feed(const char *data, qsizetype size)
{
    ReadTally &tally = readTally();
    const char *const end = data + size;
    for (const char *p = data; p < end && !crowded() && !tally.pastBudget(); ++p) {
        if (m_state == State::Text) {
            // Text is passed over whole up to the next markup, counting its lines.
            const auto *open = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
            const char *stop = open ? open : end;
            m_line += std::count(p, stop, '\n');
            m_text = m_text || stop > p;
            tally.scan(stop - p);
            p = stop;
            if (!open)
                break;
        } else if (m_state == State::StartTag && m_quote) {
            // So is a quoted value, up to its closing quote: most of a message is values.
            const auto *close = static_cast<const char *>(std::memchr(p, m_quote, std::size_t(end - p)));
            const char *stop = close ? close : end;
            m_line += std::count(p, stop, '\n');
            tally.scan(stop - p);
            p = stop;
            if (!close)
                break;
        } else if (m_state == State::StartTag && m_declaring < 0) {
            // So is the rest of a tag, up to what may matter in it.
            const char *const from = p;
            while (p < end && !mattersInTag(p, data, m_previous))
                ++p;
            tally.scan(p - from);
            if (p > from)
                m_previous = p[-1];
            if (p == end)
                break;
        }
        step(*p);
        tally.scan(1);
        if (*p == '\n')
            ++m_line;
    }
    return stopped();
}

void TagScanner::addToRun()
{
    if (++m_run > m_runCap) {
        m_tagLine = m_line;
        crowd(Crowding::NodesInARun);
    }
}

void TagScanner::crowd(Crowding why)
{
    if (crowded())
        return;
    m_crowding = why;
    m_crowdedLine = m_tagLine;
}

void TagScanner::stepInTag(char c)
{
    if (c == '"' || c == '\'') {
        m_quote = c;
        m_declaring = -1;
    } else if (c == '=') {
        if (++m_attributes > m_cap)
            crowd(Crowding::Attributes);
        if (m_declaring >= 5 && m_inScope + ++m_declarations > m_namespaceCap)
            crowd(Crowding::Namespaces);
        m_declaring = -1;
    } else if (c == '>') {
        endStartTag();
        m_state = State::Text;
    } else if (isSpace(c)) {
        // "xmlns" and "xmlns:p" may stand apart from their '='.
        m_declaring = m_declaring >= 5 ? 7 : -1;
    } else if (isSpace(m_previous)) {
        m_declaring = c == 'x' ? 1 : -1;
    } else if (m_declaring >= 1 && m_declaring <= 5) {
        m_declaring = c == kDeclaration[m_declaring] ? m_declaring + 1 : -1;
    }
}

// The declarations of an element that stays open (not "<a/>") are in scope until its end.
void TagScanner::endStartTag()
{
    if (m_previous == '/')
        return;
    if (m_declarations > 0) {
        m_scopes.emplace_back(m_depth, m_declarations);
        m_inScope += m_declarations;
    }
    ++m_depth;
}

void TagScanner::endElement()
{
    if (m_depth == 0)
        return;
    --m_depth;
    if (!m_scopes.empty() && m_scopes.back().first == m_depth) {
        m_inScope -= m_scopes.back().second;
        m_scopes.pop_back();
    }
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
            if (m_text)
                addToRun();
            m_text = false;
            m_state = State::Open;
            m_openedLength = 0;
            m_tagLine = m_line;
        } else {
            m_text = true;
        }
        return;
    case State::Open:
        m_opened[m_openedLength++] = c;
        if (m_opened[0] == '?') {
            skipUntil("?>");
        } else if (m_opened[0] == '/') {
            endElement();
            m_run = 0;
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
            m_run = 0;
            m_state = State::StartTag;
            m_attributes = 0;
            m_declarations = 0;
            m_quote = 0;
            m_declaring = -1;
            m_previous = 0;
            step(c);
        }
        return;
    case State::StartTag:
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
        } else {
            stepInTag(c);
        }
        m_previous = c;
        return;
    case State::Skip:
        if (c == m_terminator[m_matched]) {
            if (m_terminator[++m_matched] == '\0') {
                m_state = State::Text;
                // A comment, an instruction or a CDATA section; a declaration is no node.
                if (m_terminator[0] != '>')
                    addToRun();
            }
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
