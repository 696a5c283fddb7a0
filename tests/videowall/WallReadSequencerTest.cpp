/*
 * Drives WallReadSequencer tick by tick over a fake TCP link and checks which requests it sends,
 * in what order, and how the read ends. Rig stands in for the device: after each tick it reads the
 * new transport writes, records them and fills the matching reply slot in DeviceState. The one
 * command named silent is recorded but left unanswered, which forces a timeout.
 */
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/QtPrinters.h"

#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "platform/SerialPortList.h"
#include "videowall/WallReadSequencer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Step = WallReadSequencer::Step;

// The wall read on a fake TCP link; every request is answered within its tick (its reply slot
// filled as the parser would) unless it is the one named silent.
struct Rig
{
    explicit Rig(int outputs)
    {
        // The output count decides how many per-output requests and multiviewer groups the read
        // must cover.
        state.ResizeDeviceState(4, outputs, 0);
        LinkParameters &p = link.parameters();
        // A TCP link makes every write land in factory.tcp().writes, where tick() reads it.
        p.LinkKind = u"tcp"_s;
        p.HostAddress = u"127.0.0.1"_s;
        p.HostPort = 23;
        QObject::connect(&seq, &WallReadSequencer::readCompleted, &seq, [this] { ++completed; });
        QObject::connect(&seq, &WallReadSequencer::readTimedOut, &seq, [this] { ++timedOut; });
    }

    void tick()
    {
        seq.WallReadTick();
        const QByteArrayList &writes = factory.tcp().writes;
        int sent = 0;
        // seen persists across ticks, so each write is recorded and answered once.
        for (; seen < writes.size(); ++seen, ++sent) {
            QString command = QString::fromLatin1(writes.at(seen));
            // Drops the two-character line ending so the text matches the expected commands.
            command.chop(2);
            requests.append(command);
            // A silent request is recorded but its slot stays empty, so the sequencer waits until
            // it times out.
            if (command == silent)
                continue;
            // The third word names the setting: "GET OUT2 MIRROR" gives MIRROR.
            const QString key = command.section(u' ', 2, 2);
            QString *slot = key == u"TVWALL"_s ? &state.ReplyTvWall
                : key == u"MIRROR"_s           ? &state.ReplyMirror
                : key == u"ROUTE-MATRIX"_s     ? &state.ReplyRoute
                : key == u"MV-ENABLE"_s        ? &state.ReplyMvEnable
                                               : nullptr;
            ASSERT_NE(slot, nullptr) << command.toStdString();
            *slot = u"1"_s;
        }
        // The sequencer must wait for each answer before it asks again.
        EXPECT_LE(sent, 1) << "more than one request in one tick";
    }

    void runUntilIdle(int limit = 500)
    {
        // The limit stops the loop if the sequencer never gets back to Idle.
        for (int n = 0; n < limit && seq.step() != Step::Idle; ++n)
            tick();
    }

    test::FakeTransportFactory factory;
    test::FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
    WallReadSequencer seq { state, sender };
    QString silent;
    qsizetype seen = 0;
    QStringList requests;
    int completed = 0;
    int timedOut = 0;
};

// Order: every TVWALL, then every MIRROR, one ROUTE-MATRIX, then one MV-ENABLE for each group.
QStringList expectedRequests(int outputs, QList<int> groups)
{
    QStringList list;
    for (int o = 1; o <= outputs; ++o)
        list.append(u"GET OUT%1 TVWALL"_s.arg(o));
    for (int o = 1; o <= outputs; ++o)
        list.append(u"GET OUT%1 MIRROR"_s.arg(o));
    list.append(u"GET SYS ROUTE-MATRIX"_s);
    for (const int g : groups)
        list.append(u"GET OUT%1 MV-ENABLE"_s.arg(g));
    return list;
}

TEST(WallReadSequencer, AsksOnlyOutputsAndGroupsThatExist)
{
    struct Case
    {
        int outputs;
        QList<int> groups;
    };
    // Groups start every four outputs from 1, and only where the device has that output: 6 outputs
    // ask group 1 only, and 2 outputs ask none.
    for (const Case &c : { Case { 2, {} }, Case { 4, { 1 } }, Case { 6, { 1 } }, Case { 9, { 1, 5, 9 } },
             Case { 16, { 1, 5, 9, 13 } } }) {
        Rig rig(c.outputs);
        rig.state.Walls[2].id = 7; // left from before: the read starts the table afresh
        rig.seq.start();
        rig.runUntilIdle();
        EXPECT_EQ(rig.requests, expectedRequests(c.outputs, c.groups)) << c.outputs;
        EXPECT_EQ(rig.completed, 1);
        EXPECT_EQ(rig.seq.statusMessage(), Msg::SettingsRead);
        EXPECT_EQ(rig.seq.queries(), rig.requests.size());
        // The stale id set before start is cleared by the read.
        EXPECT_EQ(rig.state.Walls.at(2).id, -1);
        EXPECT_EQ(rig.state.WallReadCount, 1);
    }
}

TEST(WallReadSequencer, TimeOutWaitsThenReadsAgainOnlyWithRetry)
{
    for (const bool retry : { true, false }) {
        Rig rig(4);
        rig.seq.setRetry(retry);
        rig.silent = u"GET OUT2 MIRROR"_s;
        rig.seq.start();
        // Four TVWALL ticks, then MIRROR for OUT1 and the silent OUT2, then kTimeoutTicks more
        // ticks with no answer.
        for (int n = 0; n < 4 + 2 + WallReadSequencer::kTimeoutTicks; ++n)
            rig.tick();
        EXPECT_EQ(rig.timedOut, 1);
        EXPECT_EQ(rig.seq.statusMessage(), Msg::SettingsReadError);
        EXPECT_GE(int(rig.seq.step()), int(Step::TimedOut));
        rig.silent.clear();
        // With the silent command answered, only retry lets the sequencer start over and finish;
        // the extra ticks cover its wait.
        rig.runUntilIdle(WallReadSequencer::kTimeoutTicks + 100);
        EXPECT_EQ(rig.completed, retry ? 1 : 0) << retry;
        // A retry begins again from the first request.
        EXPECT_EQ(rig.requests.count(u"GET OUT1 TVWALL"_s), retry ? 2 : 1);
    }
}

} // namespace
} // namespace qk
