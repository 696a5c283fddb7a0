#pragma once

namespace qk {

// Debounces crosspoint rebuilds. Driven by a 100 ms timer: a routing change
// (bit 0x10000 of the change count) is drawn on the same tick, other changes
// and resizes about half a second later, and a burst of changes restarts the wait.
class RepaintScheduler
{
public:
    static constexpr int kRoutingChangeBit = 0x10000;
    static constexpr int kDelayTicks = 5;

    struct Tick
    {
        bool clear = false; // empty the matrix now
        bool rebuild = false; // full rebuild now
    };

    // One timer tick. Consumes clearRequest and changeCount (both are reset).
    Tick tick(bool &clearRequest, int &changeCount);

    // A resize or a change that should redraw after the usual delay.
    void schedule() { m_countdown = kDelayTicks; }
    int countdown() const { return m_countdown; }

private:
    int m_countdown = 0; // RepaintCountdown
};

} // namespace qk
