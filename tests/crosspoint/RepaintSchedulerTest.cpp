/*
 * Checks RepaintScheduler, which is ticked periodically with a pending clear request and a change
 * word and tells the caller when to clear and when to rebuild. A change word carrying 0x10000
 * rebuilds on the same tick. Other changes wait five ticks, and any change arriving meanwhile
 * restarts the wait. Each tick consumes the change word and the clear request, and schedule starts
 * the same five-tick wait.
 */
#include <gtest/gtest.h>

#include "crosspoint/RepaintScheduler.h"

namespace qk {
namespace {

// Runs ticks until a rebuild comes; returns the tick number (1-based), 0 when none within 20.
int ticksUntilRebuild(RepaintScheduler &s, bool &clear, int &changes)
{
    for (int i = 1; i <= 20; ++i) {
        // The helper returns 1 when the very first tick rebuilds.
        if (s.tick(clear, changes).rebuild)
            return i;
    }
    return 0;
}

TEST(RepaintScheduler, RoutingChangeRebuildsOnTheSameTickOthersAfterFive)
{
    RepaintScheduler s;
    bool clear = false;
    int changes = 0x10000 | 3;
    EXPECT_EQ(ticksUntilRebuild(s, clear, changes), 1);
    // The tick resets the change word to zero once it is consumed.
    EXPECT_EQ(changes, 0);

    changes = 2;
    EXPECT_EQ(ticksUntilRebuild(s, clear, changes), 5);
    EXPECT_EQ(ticksUntilRebuild(s, clear, changes), 0) << "idle without changes";
}

TEST(RepaintScheduler, BurstOfChangesRestartsTheWait)
{
    RepaintScheduler s;
    bool clear = false;
    int changes = 1;
    EXPECT_FALSE(s.tick(clear, changes).rebuild);
    EXPECT_FALSE(s.tick(clear, changes).rebuild);
    // The third tick sees a new change and restarts the count, which again takes five ticks.
    changes = 1; // arrives on the third tick
    EXPECT_EQ(ticksUntilRebuild(s, clear, changes), 5);
}

TEST(RepaintScheduler, ResizeScheduleAndClearRequest)
{
    RepaintScheduler s;
    bool clear = true;
    int changes = 0;
    s.schedule();
    // The first tick after schedule reports the clear and resets the caller's flag. Four ticks
    // then remain before the rebuild.
    const RepaintScheduler::Tick first = s.tick(clear, changes);
    EXPECT_TRUE(first.clear);
    EXPECT_FALSE(first.rebuild);
    EXPECT_FALSE(clear);
    EXPECT_EQ(s.countdown(), 4);
    EXPECT_EQ(ticksUntilRebuild(s, clear, changes), 4);
}

} // namespace
} // namespace qk
