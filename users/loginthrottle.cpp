/*
 * Computes the wait after each failure from the count in a row, using a policy that can be
 * replaced.
 */
#include "users/loginthrottle.h"
#include <algorithm>

std::chrono::milliseconds LoginThrottle::growingDelay(int failures)
{
    using namespace std::chrono_literals;
    if (failures <= 0)
        return 0ms;
    constexpr std::chrono::milliseconds cap = 30s;
    // 2^(failures-1) seconds; the shift stops well before it could overflow.
    const int shift = std::min(failures - 1, 5);
    return std::min<std::chrono::milliseconds>(std::chrono::seconds(1LL << shift), cap);
}

LoginThrottle::LoginThrottle(Policy policy)
    : m_policy(policy ? std::move(policy) : Policy(growingDelay))
{
}

std::chrono::milliseconds LoginThrottle::failed()
{
    ++m_failures;
    // A custom policy's negative wait comes back as zero.
    return std::max(m_policy(m_failures), std::chrono::milliseconds(0));
}
