#pragma once
// What the readers of this module have gone through on this thread, counted as they go:
// the characters the guard passes over before the parser (attributeguard.h) and the
// elements the parser hands on (Document, ElementWalk). Counts of the work itself, which
// no machine's speed or load moves: a test holds a reader to work in proportion to what it
// read, and a reader that turned quadratic shows it in its count however fast the machine.
#include <QtGlobal>
#include <climits>

namespace xml {

struct ReadTally {
    qint64 scanned = 0;   // characters the guard passed over, each time it passed
    qint64 elements = 0;  // start tags the parser handed on
    // Past this many characters scanned the guard stops where it stands and the reader ends
    // refused, having parsed nothing: a test stops there a reader that would go on far
    // longer than its file warrants, instead of waiting for it, and reads `pastBudget()`
    // once the reader has returned. Nothing is thrown: the guard may be scanning from within
    // the parser's first callback, through libxml2's C frames, and stops the parser there.
    qint64 budget = LLONG_MAX;

    void scan(qint64 characters) { scanned += characters; }
    bool pastBudget() const { return scanned > budget; }
};

// This thread's tally; a caller resets it (`readTally() = {}`) before the work it counts.
ReadTally &readTally();

}  // namespace xml
