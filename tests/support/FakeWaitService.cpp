#include "FakeWaitService.h"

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

} // namespace qk::test
