#pragma once
// The one way a test waits: for an event, with one guard against an event that never
// comes. No widgets here: a test of a library below the windows waits the same way.
#include <QProcess>
#include <QTest>

namespace testsupport {

// How long a wait for an event goes on before the test calls it a hang. Each wait ends on
// its event; this only guards against one that never comes, far beyond what a machine with
// every core busy takes, so that no verdict rests on the machine's speed.
inline constexpr int kHangGuardMs = 60'000;

// Runs the event loop until `happened` holds; false only when it never did within the guard.
template <typename Predicate> bool waitFor(Predicate happened) { return QTest::qWaitFor(happened, kHangGuardMs); }

// Waits for a program the test started to run, and to end; false only when it never did
// within the guard (or, started, could not be).
inline bool started(QProcess &process) { return process.waitForStarted(kHangGuardMs); }
inline bool finished(QProcess &process) { return process.waitForFinished(kHangGuardMs); }

}  // namespace testsupport
