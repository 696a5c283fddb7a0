/*
 * sleep moves the fake clock forward, and processEvents counts each pass and calls the test's
 * hook.
 */
#include "FakeWaitService.h"

#include <algorithm>

namespace qk::test {

void FakeWaitService::processEvents()
{
    ++m_pumps;
    if (m_onPump)
        m_onPump();
}

void FakeWaitService::sleep(int ms)
{
    ++m_sleeps;
    m_now += ms;
}

bool FakeWaitService::waitUntil(const std::function<bool()> &done, int ms)
{
    ++m_waits;
    const qint64 deadline = m_now + std::max(ms, 0);
    for (;;) {
        if (done())
            return true;
        if (m_now >= deadline)
            return false;
        // Each pass advances one batch without passing the deadline. For 3 ms, done is checked at
        // 0, 1, 2 and 3, with three pumps between the checks, and then the call returns false.
        m_now = std::min(deadline, m_now + kBatchMs);
        processEvents();
    }
}

} // namespace qk::test
