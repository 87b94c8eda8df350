#pragma once
// Walks the markup of decoded (UTF-8) text without parsing it and finds the first start
// tag with more than `cap` attributes, counted by their '=' outside quoted values.
// Comments, CDATA sections, processing instructions, declarations and end tags are
// skipped. The text may come in pieces: the scanner keeps its place between them.
#include <QtGlobal>

namespace xml {

class TagScanner {
public:
    explicit TagScanner(int cap) : m_cap(cap) {}

    // Feeds the next characters; true once a start tag over the cap has been met (and
    // from then on).
    bool feed(const char *data, qsizetype size);
    bool crowded() const { return m_crowdedLine > 0; }
    // The line (from 1) on which the crowded start tag begins.
    qint64 crowdedLine() const { return m_crowdedLine; }

private:
    enum class State { Text, Open, StartTag, Skip };
    void step(char c);
    void skipUntil(const char *terminator);

    int m_cap;
    State m_state = State::Text;
    // What follows '<' until the kind of markup is known ("![CDATA[" at the longest).
    char m_opened[8] = {};
    int m_openedLength = 0;
    const char *m_terminator = nullptr;
    int m_matched = 0;
    char m_quote = 0;
    int m_attributes = 0;
    qint64 m_line = 1;
    qint64 m_tagLine = 1;
    qint64 m_crowdedLine = 0;
};

}  // namespace xml
