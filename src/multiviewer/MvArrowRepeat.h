#pragma once

#include <QString>

namespace qk {

// The auto-repeat of the arrow buttons, counted in ticks of the 50 ms timer: a step at the
// press, then at 200, 350 and 450 ms and every 50 ms after; with Shift, Ctrl or Alt held,
// every 50 ms from the press.
class MvArrowRepeat
{
public:
    static constexpr int kTickMs = 50;
    static constexpr int kStartDelay = 3;

    // Returns true: make the first step now.
    bool press(const QString &tag, bool ctrl, bool anyModifier);
    // One timer tick; true: make a step now.
    bool tick();
    void release();

    bool active() const { return !m_tag.isEmpty(); }
    QString tag() const { return m_tag; }
    bool ctrl() const { return m_ctrl; }

private:
    bool advance();

    QString m_tag;
    bool m_ctrl = false;
    int m_startDelay = 0;
    int m_countdown = 0;
};

} // namespace qk
