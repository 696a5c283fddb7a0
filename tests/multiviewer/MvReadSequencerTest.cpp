/*
 * Drives MvReadSequencer's read of one multiviewer over MvRig's fake link, one MvTick at a time.
 * ReadRig plays the device by filling DeviceState's reply slots right after each request is
 * written. It counts the readCompleted and readTimedOut signals and can stay silent on one chosen
 * command. The tests check the exact order of the GET requests, which ones are left out when the
 * multiviewer is off or the walls were already read, and how a timeout leads to a restart unless
 * retry is off.
 */
#include "MvRig.h"

#include "multiviewer/MvReadSequencer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Step = MvReadSequencer::Step;

// The read on a fake link; the device answers each request within the tick, as the parser
// would store it (only the fields the read looks at).
struct ReadRig : test::MvRig
{
    // outputs sizes the device state; on is what every MV-ENABLE request is answered with.
    explicit ReadRig(int outputs = 8, bool on = true)
        : test::MvRig(outputs)
        , enabled(on)
    {
        // The lambdas use seq as their context object, so the connections end with the sequencer.
        QObject::connect(&seq, &MvReadSequencer::readCompleted, &seq, [this] { ++completed; });
        QObject::connect(&seq, &MvReadSequencer::readTimedOut, &seq, [this] { ++timedOut; });
    }

    // Each tick may write one request, which is answered at once so the next tick sees the reply.
    // More than one write in a tick fails the test.
    QStringList tick()
    {
        seq.MvTick();
        const QStringList sent = take();
        for (const QString &command : sent)
            reply(command);
        EXPECT_LE(sent.size(), 1) << "more than one request in one tick";
        return sent;
    }

    void reply(const QString &command)
    {
        // A command equal to silentOn gets no reply, so the sequencer waits on it until it times
        // out.
        if (command == silentOn)
            return;
        const QStringList words = command.split(u' ');
        // Requests read "GET OUTn KEY", so the third word is the key and the second, after its
        // three letters, gives the output number.
        const QString key = words.value(2);
        DeviceState &s = state;
        if (key == u"MV-ENABLE"_s) {
            s.ReplyMvEnable = enabled ? u"ON"_s : u"OFF"_s;
            // Stores both the raw reply and the per-output group value, ON or empty.
            s.SetMvGroupValue(s.MvEnable, words.value(1).mid(3).toInt(), enabled ? u"ON"_s : QString());
        } else if (key == u"MV-AUDIOSRC"_s) {
            s.ReplyMvAudioSrc = u"MUTE"_s;
        } else if (key.startsWith(u"MV-SHOWWIN"_s)) {
            s.ReplyMvShowWin = u"ON"_s;
        } else if (key.startsWith(u"LAYER-WIN"_s)) {
            s.ReplyLayerWin = u"1"_s;
        } else if (key.startsWith(u"MV-VIEWWIN"_s)) {
            s.ReplyMvViewWin = u"00"_s;
        } else if (key.startsWith(u"MV-CROPWIN"_s)) {
            s.ReplyMvCropWin = u"00"_s;
        } else if (key == u"TVWALL"_s) {
            s.ReplyTvWall = u"0"_s;
        } else if (key == u"ROUTE-MATRIX"_s) {
            s.ReplyRoute = u"1"_s;
        } else if (key == u"OUT-SIGNAL"_s) {
            s.ReplyOutSignal = u"@1920x1080p60"_s;
        }
    }

    // Ticks until the sequencer reports Idle and returns the tick count; the limit stops a read
    // that never ends.
    int runUntilIdle(int limit = 400)
    {
        int n = 0;
        while (seq.step() != Step::Idle && n < limit) {
            tick();
            ++n;
        }
        return n;
    }

    bool enabled;
    QString silentOn;
    // The model is passed as a getter that reads the rig's model each time it is called.
    MvReadSequencer seq { state, sender, [this]() -> const DeviceModel & { return model; } };
    int completed = 0;
    int timedOut = 0;
};

QStringList windowQueries(const QString &key)
{
    QStringList list;
    // Window keys carry the window number 1 to 4 appended, all on OUT1.
    for (int k = 1; k <= 4; ++k)
        list.append(u"GET OUT1 %1%2"_s.arg(key).arg(k));
    return list;
}

TEST(MvRead, RequestsForAMultiviewerThatIsOn)
{
    ReadRig rig;
    rig.seq.start(1);
    rig.runUntilIdle();
    // For an enabled multiviewer on output 1 the read sends the enable flag and the audio source.
    // Then come four windows each for visibility, layer, view and crop, every output's wall, and
    // finally the route matrix and the output signal: 28 requests in all.
    QStringList expected { u"GET OUT1 MV-ENABLE"_s, u"GET OUT1 MV-AUDIOSRC"_s };
    expected << windowQueries(u"MV-SHOWWIN"_s) << windowQueries(u"LAYER-WIN"_s)
             << windowQueries(u"MV-VIEWWIN"_s) << windowQueries(u"MV-CROPWIN"_s);
    for (int n = 1; n <= 8; ++n)
        expected << u"GET OUT%1 TVWALL"_s.arg(n);
    expected << u"GET SYS ROUTE-MATRIX"_s << u"GET OUT1 OUT-SIGNAL"_s;
    EXPECT_EQ(rig.written, expected);
    EXPECT_EQ(rig.completed, 1);
    // There is one status dot for each request sent.
    EXPECT_EQ(rig.seq.statusDots().size(), expected.size());
    EXPECT_EQ(rig.seq.stateMessage(), Msg::SettingsRead);
    // The finish fixed the windows the fake device left without geometry.
    EXPECT_EQ(rig.state.MvViewWin[1], u"0,0,960,540"_s);
    // Once the sequencer is Idle, further ticks write nothing.
    EXPECT_TRUE(rig.tick().isEmpty());
}

TEST(MvRead, WallsAreReadOnlyOnceAndOnlyForOutputsThatExist)
{
    // With nine outputs, the wall queries reach OUT9 and stop there.
    ReadRig rig(9);
    rig.seq.start(9);
    rig.runUntilIdle();
    EXPECT_TRUE(rig.written.contains(u"GET OUT9 TVWALL"_s));
    EXPECT_FALSE(rig.written.contains(u"GET OUT10 TVWALL"_s));
    EXPECT_EQ(rig.completed, 1);

    // A nonzero WallReadCount marks the walls as already read, so the next read leaves out every
    // TVWALL request.
    rig.state.WallReadCount = 1;
    rig.written.clear();
    rig.seq.start(9);
    rig.runUntilIdle();
    EXPECT_EQ(rig.written.filter(u"TVWALL"_s), QStringList {});
}

TEST(MvRead, AMultiviewerThatIsOffIsReadNoFurtherThanItsEnableFlag)
{
    ReadRig rig(8, false);
    // Even with no output-signal reply the read completes, because a multiviewer that is off needs
    // only its enable flag.
    rig.state.ReplyOutSignal.clear();
    rig.seq.start(5);
    const int ticks = rig.runUntilIdle();
    EXPECT_EQ(rig.written, QStringList { u"GET OUT5 MV-ENABLE"_s });
    // The first tick writes MV-ENABLE and gets OFF back; the second sees that reply and goes Idle.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(rig.completed, 1);
    EXPECT_EQ(rig.timedOut, 0);
}

TEST(MvRead, ASilentRequestEndsInTheErrorStepsAndTheReadStartsAgain)
{
    ReadRig rig;
    // LAYER-WIN2 is the eighth request (enable, audio, four visibility queries, then layers 1 and
    // 2). So 8 ticks reach it and kTimeoutTicks more let it time out.
    rig.silentOn = u"GET OUT1 LAYER-WIN2"_s;
    rig.seq.start(1);
    for (int k = 0; k < 8 + MvReadSequencer::kTimeoutTicks; ++k)
        rig.tick();
    EXPECT_EQ(rig.timedOut, 1);
    // TimedOut and every step after it count as error steps, hence the comparison rather than
    // equality.
    EXPECT_GE(int(rig.seq.step()), int(Step::TimedOut));
    EXPECT_EQ(rig.seq.stateMessage(), Msg::SettingsReadError);
    rig.silentOn.clear();
    rig.written.clear();
    // With the device answering again, the retry starts the read over from MV-ENABLE and completes
    // once.
    rig.runUntilIdle();
    EXPECT_EQ(rig.written.value(0), u"GET OUT1 MV-ENABLE"_s);
    EXPECT_EQ(rig.completed, 1);

    // Without retry (the client) it stays in the error step.
    ReadRig once;
    once.seq.setRetry(false);
    once.silentOn = u"GET OUT1 MV-ENABLE"_s;
    once.seq.start(1);
    for (int k = 0; k < 100; ++k)
        once.tick();
    EXPECT_EQ(once.seq.step(), Step::TimedOut);
    // Only the first request was ever written: without retry nothing is sent again.
    EXPECT_EQ(once.written.size(), 1);
}

} // namespace
} // namespace qk
