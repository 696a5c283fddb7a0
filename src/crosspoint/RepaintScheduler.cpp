/*
 * Steps the rebuild countdown once per timer tick, after passing on a pending clear and restarting
 * the wait if any change was counted.
 */
#include "crosspoint/RepaintScheduler.h"

namespace qk {

RepaintScheduler::Tick RepaintScheduler::tick(bool &clearRequest, int &changeCount)
{
    Tick t;
    if (clearRequest) {
        t.clear = true;
        clearRequest = false;
    }
    if (changeCount != 0) {
        // A routing change sets 1, which the decrement below turns into a rebuild on this same
        // tick; any other count, e.g. 3, sets 5, so the rebuild comes on the fifth tick counting
        // this one.
        m_countdown = (changeCount & kRoutingChangeBit) ? 1 : kDelayTicks;
        changeCount = 0;
    }
    if (m_countdown != 0) {
        --m_countdown;
        t.rebuild = (m_countdown == 0);
    }
    return t;
}

} // namespace qk
