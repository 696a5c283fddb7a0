#pragma once

#include "platform/WaitService.h"

#include <QtGlobal>

#include <functional>

namespace qk::test {

// Waits on a clock the test controls: sleep only advances it; every event pass runs the
// test's callback (which may play the device's answer) and counts. waitUntil runs one pass
// per kBatchMs of its time, so a callback that looks at now() sees when its batch comes.
class FakeWaitService : public WaitService
{
public:
    static constexpr int kBatchMs = 1;

    void processEvents() override;
    void sleep(int ms) override;
    bool waitUntil(const std::function<bool()> &done, int ms) override;

    qint64 now() const { return m_now; }
    int pumps() const { return m_pumps; }
    int sleeps() const { return m_sleeps; }
    int waits() const { return m_waits; }
    void setOnPump(std::function<void()> callback) { m_onPump = std::move(callback); }

private:
    qint64 m_now = 0;
    int m_pumps = 0;
    int m_sleeps = 0;
    int m_waits = 0;
    std::function<void()> m_onPump;
};

} // namespace qk::test
