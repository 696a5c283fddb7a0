#include "multiviewer/MvArrowRepeat.h"

namespace qk {

bool MvArrowRepeat::press(const QString &tag, bool ctrl, bool anyModifier)
{
    m_tag = tag;
    m_ctrl = ctrl;
    m_startDelay = anyModifier ? 0 : kStartDelay;
    m_countdown = 0;
    return advance();
}

bool MvArrowRepeat::tick()
{
    if (!active())
        return false;
    if (m_countdown > 0) {
        --m_countdown;
        return false;
    }
    return advance();
}

bool MvArrowRepeat::advance()
{
    // Each pause is one tick shorter than the one before, down to none.
    if (m_startDelay > 0) {
        m_countdown = m_startDelay;
        --m_startDelay;
    }
    return true;
}

void MvArrowRepeat::release()
{
    m_tag.clear();
    m_startDelay = 0;
    m_countdown = 0;
}

} // namespace qk
