/*
 * Checks QtWaitService::waitUntil. It returns true as soon as an event makes the condition true,
 * and returns without running events when the condition already holds. With a condition that stays
 * false, it waits out the timeout and sleeps between checks rather than spinning.
 */
#include "platform/QtWaitService.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <ctime>

#include <gtest/gtest.h>

using namespace qk;

TEST(QtWaitService, WaitUntilEndsWithTheEventThatMakesItTrue)
{
    QtWaitService wait;
    QObject context;
    bool fired = false;
    // A 5 ms timer sets the flag, so the wait should end well inside its 2000 ms limit.
    QTimer::singleShot(5, &context, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(wait.waitUntil([&fired] { return fired; }, 2000));
    EXPECT_LT(clock.elapsed(), 1000);

    // Already true: no event runs.
    bool ranEvent = false;
    // A zero-delay timer is queued, but the condition is true at once, so waitUntil returns before
    // the event runs.
    QTimer::singleShot(0, &context, [&ranEvent] { ranEvent = true; });
    EXPECT_TRUE(wait.waitUntil([] { return true; }, 100));
    EXPECT_FALSE(ranEvent);
}

TEST(QtWaitService, WaitUntilSleepsUntilTheTimeIsUp)
{
    QtWaitService wait;
    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpuBefore = std::clock();
    int checks = 0;
    EXPECT_FALSE(wait.waitUntil(
        [&checks] {
            ++checks;
            return false;
        },
        300));
    // Less than 60 ms of CPU and fewer than 50 checks over at least 299 ms of wall time show that
    // the wait blocked between checks.
    const double cpuMs = 1000.0 * double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_GE(clock.elapsed(), 299);
    // A wait that polled the condition in a loop would burn the whole 300 ms.
    EXPECT_LT(cpuMs, 60.0);
    EXPECT_LT(checks, 50);
}
