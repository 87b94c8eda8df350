#pragma once
// Walks the markup of decoded (UTF-8) text without parsing it and finds the first start
// tag with more than `cap` attributes, counted by their '=' outside quoted values, or
// that brings the namespace declarations in scope (its own and those of the elements it
// stands in, "xmlns" and "xmlns:..." attributes) above `namespacesInScope`. Comments,
// CDATA sections, processing instructions and declarations are skipped; end tags only
// close the scope of their element. It also finds the first run of more than
// `nodesInARun` nodes between two tags of elements: comments, instructions, CDATA sections
// and the texts between them, each a node of its own. The text may come in pieces: the
// scanner keeps its place between them.
#include <QtGlobal>
#include <climits>
#include <utility>
#include <vector>

namespace xml {

class TagScanner {
public:
    enum class Crowding { None, Attributes, Namespaces, NodesInARun };

    explicit TagScanner(int cap, int namespacesInScope = INT_MAX, qint64 nodesInARun = LLONG_MAX)
        : m_cap(cap),
          m_namespaceCap(namespacesInScope),
          m_runCap(nodesInARun)
    {
    }

    // Feeds the next characters; true once the scan has stopped (and from then on): a start
    // tag over a cap has been met, or this thread's tally is past its budget (readtally.h).
    bool feed(const char *data, qsizetype size);
    bool stopped() const;
    bool crowded() const { return m_crowdedLine > 0; }
    qint64 nodesInARun() const { return m_runCap; }
    // Which cap the crowded start tag passed first.
    Crowding crowding() const { return m_crowding; }
    // The line (from 1) on which the crowded start tag begins, or where the run of nodes
    // passed its cap.
    qint64 crowdedLine() const { return m_crowdedLine; }

private:
    enum class State { Text, Open, StartTag, Skip };
    void step(char c);
    void stepInTag(char c);
    void skipUntil(const char *terminator);
    void crowd(Crowding why);
    void endStartTag();
    void endElement();
    void addToRun();

    int m_cap;
    int m_namespaceCap;
    qint64 m_runCap;
    // The nodes since the last tag of an element, and whether text has come since the
    // last markup (it makes a node once the next markup begins).
    qint64 m_run = 0;
    bool m_text = false;
    State m_state = State::Text;
    // What follows '<' until the kind of markup is known ("![CDATA[" at the longest).
    char m_opened[8] = {};
    int m_openedLength = 0;
    const char *m_terminator = nullptr;
    int m_matched = 0;
    char m_quote = 0;
    int m_attributes = 0;
    // How far the name being read in a start tag spells a namespace declaration: -1 not
    // at all, 1 to 5 the letters of "xmlns" so far, 6 past "xmlns:", 7 "xmlns" or
    // "xmlns:p" ended by a space (its '=' may follow). The character before, to tell
    // where a name begins and whether a tag ends with "/>".
    int m_declaring = -1;
    char m_previous = 0;
    int m_declarations = 0;
    // The open elements that declare namespaces, by depth, with how many each declares;
    // their sum is what is in scope. Elements that declare none are only counted in the
    // depth, so a deep document costs no memory here.
    qint64 m_depth = 0;
    std::vector<std::pair<qint64, int>> m_scopes;
    qint64 m_inScope = 0;
    Crowding m_crowding = Crowding::None;
    qint64 m_line = 1;
    qint64 m_tagLine = 1;
    qint64 m_crowdedLine = 0;
};

}  // namespace xml
