#pragma once
// Slows down guessing at the login: after each failed attempt the next one must wait,
// longer with every failure in a row. The policy (failures so far -> wait) is a plain
// function, so the login dialog can be given a quick one in tests; the default doubles
// from one second up to thirty.
#include <chrono>
#include <functional>

class LoginThrottle {
public:
    using Policy = std::function<std::chrono::milliseconds(int failures)>;

    // 0 failures: no wait; then 1 s, 2 s, 4 s, ... at most 30 s.
    static std::chrono::milliseconds growingDelay(int failures);

    explicit LoginThrottle(Policy policy = growingDelay);

    // Counts a failed attempt and gives the wait before the next one.
    std::chrono::milliseconds failed();
    // A successful attempt starts the count afresh.
    void succeeded() { m_failures = 0; }
    int failures() const { return m_failures; }
    // Goes on from failures counted earlier (by an earlier run).
    void resume(int failures) { m_failures = failures > 0 ? failures : 0; }

private:
    Policy m_policy;
    int m_failures = 0;
};
