#pragma once
// What the readers of this module have gone through on this thread, counted as they go:
// the characters the guard passes over before the parser (attributeguard.h) and the
// elements the parser hands on (Document, ElementWalk). Counts of the work itself, which
// no machine's speed or load moves: a test holds a reader to work in proportion to what it
// read, and a reader that turned quadratic shows it in its count however fast the machine.
#include <QtGlobal>
#include <climits>
#include <functional>
#include <utility>

namespace xml {

struct ReadTally {
    qint64 scanned = 0;   // characters the guard passed over, each time it passed
    qint64 elements = 0;  // start tags the parser handed on
    // Past this many characters scanned, `overBudget` is called once, from where the guard
    // stands: a test stops there, by an exception of its own, a reader that would go on far
    // longer than its file warrants, instead of waiting for it. (A document the guard must
    // decode first is scanned from within the parser's first callback, before the parser
    // has built anything: the exception leaves only the parser's context behind, which its
    // owner frees.)
    qint64 budget = LLONG_MAX;
    std::function<void()> overBudget;

    void scan(qint64 characters)
    {
        scanned += characters;
        if (scanned > budget && overBudget)
            std::exchange(overBudget, nullptr)();
    }
};

// This thread's tally; a caller resets it (`readTally() = {}`) before the work it counts.
ReadTally &readTally();

}  // namespace xml
