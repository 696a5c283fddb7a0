/*
 * Tests CommandSender over LinkRig's fake serial port and fake wait clock. It covers how a batch
 * split on '|' is framed, encoded, shown on the exchange line and logged, and what a quiet send
 * and a failed write leave behind. It also covers how long SendAndWait pumps before it gives up,
 * and how the step helpers move a caller's step number and time-out counter. Each test, and each
 * case of a table, builds its own LinkRig, so no writes or log lines carry over from one to the
 * next.
 */
#include "LinkRig.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

struct BatchCase
{
    QString text;
    QStringList writes;
    QString display;
};

} // namespace

TEST(SendCommands, FramesEachPieceAndShowsTheBatchOnce)
{
    // Pieces are trimmed and empty ones dropped: " || GET A  |  GET B " writes GET A!\r and GET
    // B!\r and shows "GET A| GET B", joining the pieces with "| ".
    const BatchCase cases[] = {
        { u"GET SYS SIZE"_s, { u"GET SYS SIZE!\r"_s }, u"GET SYS SIZE"_s },
        { u"GET SYS SIZE|GET SYS VERSION"_s, { u"GET SYS SIZE!\r"_s, u"GET SYS VERSION!\r"_s },
            u"GET SYS SIZE| GET SYS VERSION"_s },
        { u" || GET A  |  GET B "_s, { u"GET A!\r"_s, u"GET B!\r"_s }, u"GET A| GET B"_s },
        { u"GET A||GET B|"_s, { u"GET A!\r"_s, u"GET B!\r"_s }, u"GET A| GET B"_s },
    };
    for (const BatchCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TempHome home;
        LinkRig rig;
        rig.link.parameters().ExchangeLogPath = home.file(u"x.log"_s);
        rig.sender.SendCommands(c.text);
        EXPECT_EQ(rig.written(), c.writes);
        EXPECT_EQ(rig.link.exchangeLine(), c.display);
        const QString log = QString::fromUtf8(readBytes(home.file(u"x.log"_s)));
        EXPECT_TRUE(log.endsWith(u" send: "_s + c.display + u"\r\n"_s)) << log.toStdString();
        // A single newline: the whole batch is logged as one send line, not one line per piece.
        EXPECT_EQ(log.count(u'\n'), 1);
    }
}

TEST(SendCommands, WritesTheExactBytesOfOneCommand)
{
    LinkRig rig;
    rig.sender.SendCommands(u"GET SYS SIZE"_s);
    ASSERT_EQ(rig.factory.serial().writes.size(), 1);
    // Twelve characters, the ! terminator and a carriage return make 14 bytes.
    EXPECT_EQ(rig.factory.serial().writes.at(0), QByteArray("GET SYS SIZE!\x0D"));
    EXPECT_EQ(rig.factory.serial().writes.at(0).size(), 14);

    // Characters above 127 travel as their Windows-1251 bytes.
    rig.sender.SendCommands(u"SET SYS DEVNAME Зал"_s);
    EXPECT_EQ(rig.factory.serial().writes.at(1), QByteArray("SET SYS DEVNAME \xC7\xE0\xEB!\r"));
}

TEST(SendCommands, QuietSendTouchesNeitherExchangeLineNorLog)
{
    TempHome home;
    LinkRig rig;
    rig.link.parameters().ExchangeLogPath = home.file(u"x.log"_s);
    rig.sender.SendCommands(u"GET SYS SIZE"_s);
    // true makes this send quiet: its two pieces are still written, for three writes in all, but
    // the exchange line and the log keep only the first send.
    rig.sender.SendCommands(u"GET SYS FACTORYDEVNAME|GET SYS VERSION"_s, true);
    EXPECT_EQ(rig.written().size(), 3);
    EXPECT_EQ(rig.link.exchangeLine(), u"GET SYS SIZE"_s);
    EXPECT_EQ(QString::fromUtf8(readBytes(home.file(u"x.log"_s))).count(u'\n'), 1);
}

TEST(SendCommands, AFailedWriteLeavesItsErrorInTheExchangeLine)
{
    TempHome home;
    LinkRig rig;
    rig.link.parameters().ExchangeLogPath = home.file(u"x.log"_s);
    rig.link.OpenLink();
    // The link is opened before writes are made to fail; afterwards LinkStatus is 3, the write's
    // error replaces the exchange line, and the log has the send line followed by the error line.
    rig.factory.serial().failWrites(u"Input/output error"_s);
    rig.sender.SendCommands(u"GET SYS SIZE"_s);
    EXPECT_EQ(rig.link.exchangeLine(), u"Input/output error"_s);
    EXPECT_EQ(rig.link.parameters().LinkStatus, 3);
    const QString log = QString::fromUtf8(readBytes(home.file(u"x.log"_s)));
    EXPECT_TRUE(log.contains(u" send: GET SYS SIZE\r\n"_s));
    EXPECT_TRUE(log.endsWith(u" error: Input/output error\r\n"_s)) << log.toStdString();
}

TEST(SendAndWait, EndsWithTheBatchThatFillsTheSlotWithinTheWaitCount)
{
    constexpr int kNever = -1;
    struct Case
    {
        int waitCount;
        int answerAtMs; // when the device's answer is received
        bool answered;
        int waitedMs;
    };
    // The table fits a limit of (waitCount − 1) × 100 ms on the fake clock, with no wait for a
    // count of 1 or less. A count of 10 gives 900 ms, so an answer at 900 ms is taken and one at
    // 901 ms is not. With count 0, an answer already there at 0 ms still counts, but one at 5 ms
    // is never seen.
    const Case cases[] = {
        { 0, kNever, false, 0 },
        { 1, kNever, false, 0 },
        { -3, kNever, false, 0 },
        { 0, 5, false, 0 },
        { 10, kNever, false, 900 },
        { 0, 0, true, 0 },
        { 10, 0, true, 0 },
        // A quick answer ends the wait at once, not at the end of a 100 ms step.
        { 10, 3, true, 3 },
        { 10, 250, true, 250 },
        { 10, 900, true, 900 },
        { 10, 901, false, 900 },
        { 2, 100, true, 100 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "wait " << c.waitCount << " answer at " << c.answerAtMs);
        LinkRig rig;
        QString slot = u"stale"_s;
        // The answer fills the slot once the fake clock reaches answerAtMs; the slot starts stale,
        // so an empty slot after a miss shows that SendAndWait cleared it.
        rig.wait.setOnPump([&] {
            if (c.answerAtMs != kNever && rig.wait.now() >= c.answerAtMs)
                slot = u"8 8"_s;
        });
        EXPECT_EQ(rig.sender.SendAndWait(u"GET SYS SIZE"_s, slot, c.waitCount), c.answered);
        EXPECT_EQ(rig.wait.now(), c.waitedMs);
        // No sleeps: all the waiting is done by pumping on the fake clock.
        EXPECT_EQ(rig.wait.sleeps(), 0);
        EXPECT_EQ(slot.isEmpty(), !c.answered);
        EXPECT_EQ(rig.written(), QStringList { u"GET SYS SIZE!\r"_s });
    }
}

TEST(StepHelpers, ArmCheckAndSkipDriveTheStepNumber)
{
    LinkRig rig;
    QString slot = u"old"_s;
    int timeout = 0;
    int step = 3;
    // Sends GET plus the suffix, empties the slot, sets the time-out to the given 50 ticks and
    // adds the last argument to the step.
    rig.sender.ArmStep(slot, u"SYS DEVNAME"_s, timeout, step, 50, 1);
    EXPECT_EQ(timeout, 50);
    EXPECT_EQ(step, 4);
    EXPECT_TRUE(slot.isEmpty());
    EXPECT_EQ(rig.written(), QStringList { u"GET SYS DEVNAME!\r"_s });
    EXPECT_EQ(rig.link.exchangeLine(), u"GET SYS DEVNAME"_s);

    // An empty suffix only arms: the command went out with its builder.
    rig.sender.ArmStep(slot, {}, timeout, step, 30, 0);
    EXPECT_EQ(timeout, 30);
    EXPECT_EQ(step, 4);
    EXPECT_EQ(rig.written().size(), 1);

    rig.sender.SendAndArm(u"GET OUT3 TVWALL"_s, slot, timeout, step);
    EXPECT_EQ(rig.written().last(), u"GET OUT3 TVWALL!\r"_s);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(timeout, CommandSender::kStepTimeout);

    // Waiting: the counter runs down and the last tick sends the machine to the time-out step.
    timeout = 2;
    // Returns true while the slot is empty and counts the time-out down by one; once it runs out,
    // the step jumps to kTimeoutStep instead.
    EXPECT_TRUE(CommandSender::CheckStep(slot, timeout, step, 1));
    EXPECT_EQ(timeout, 1);
    EXPECT_EQ(step, 5);
    EXPECT_TRUE(CommandSender::CheckStep(slot, timeout, step, 1));
    EXPECT_EQ(step, CommandSender::kTimeoutStep);

    step = 5;
    slot = u"1"_s;
    // A filled slot ends the wait: the call returns false and the step moves on by the last
    // argument, here 5 + 2 = 7.
    EXPECT_FALSE(CommandSender::CheckStep(slot, timeout, step, 2));
    EXPECT_EQ(step, 7);

    QString skipped;
    EXPECT_FALSE(CommandSender::SkipStep(false, skipped, step));
    EXPECT_EQ(step, 7);
    EXPECT_TRUE(skipped.isEmpty());
    // With true, the step advances by one and the slot gets a space, so the next CheckStep sees an
    // answer and does not wait.
    EXPECT_TRUE(CommandSender::SkipStep(true, skipped, step));
    EXPECT_EQ(step, 8);
    EXPECT_EQ(skipped, u" "_s);
    EXPECT_FALSE(CommandSender::CheckStep(skipped, timeout, step, 1));
}
