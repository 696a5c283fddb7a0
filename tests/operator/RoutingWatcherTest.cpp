// The watcher against a simulated device behind the fake link, the main poll driven tick by tick.

#include "operator/RoutingWatcher.h"

#include "SimCatalogue.h"
#include "SimDevice.h"
#include "config/ModelCatalogue.h"
#include "session/DeviceSession.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const QString kModel = u"QK-HM88M"_s;
const QString kMac = u"02:51:4B:00:00:21"_s;
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 0), QTimeZone::utc());

// A known device on the simulator, selected at start-up with the background poll on; the
// simulator starts with input o routed to output o.
struct WatchRig
{
    WatchRig()
    {
        DeviceModel model;
        QString error;
        EXPECT_TRUE(LoadSimModel(test::shippedDataPath(CatalogueFileName()), kModel, &model, &error))
            << error.toStdString();
        sim = std::make_unique<SimDevice>(model);
        test::writeBytes(DeviceFilePath(session.settingsPath, kMac),
            "Name=Stage\r\nTyp=" + kModel.toUtf8() + "\r\nMAC=" + kMac.toUtf8()
                + "\r\nLastCONN=tcp 127.0.0.1 4001\r\n");
        test::writeBytes(session.settingsPath, "PollConnection=1\r\nLastDeviceMAC=" + kMac.toUtf8() + "\r\n");
        session.loadConfiguration();
        EXPECT_TRUE(session.deviceSelected());
        QObject::connect(
            &session.sequencer, &StateReadSequencer::routingRead, &session, [this] { ++routingReads; });
    }

    // One tick of the main poll; the device answers at once what was sent.
    void tick()
    {
        session.sequencer.MainPollTick();
        deliver();
    }
    void deliver()
    {
        test::FakeTransport &tcp = transports.tcp();
        for (; handled < tcp.writes.size(); ++handled) {
            for (const QString &reply :
                sim->handleCommand(QString::fromLatin1(tcp.writes.at(handled)).chopped(2)))
                tcp.receive(reply.toLatin1() + "!\r");
        }
    }
    // Ticks until the state read has read the routing n more times.
    bool readRouting(int n = 1)
    {
        const int target = routingReads + n;
        for (int i = 0; i < 5000 && routingReads < target; ++i)
            tick();
        return routingReads == target;
    }
    // Routes at the device's front panel; report: the device tells the link at once.
    void panel(int input, const QList<int> &outputs, bool report = true)
    {
        const QStringList replies = sim->panelRoute(input, outputs);
        for (const QString &reply : replies) {
            if (report)
                transports.tcp().receive(reply.toLatin1() + "!\r");
        }
    }
    SwitchLogEntry panelLine(int output, int from, int to) const
    {
        SwitchLogEntry e;
        e.time = kNow;
        e.deviceKey = kMac;
        e.deviceName = u"Stage"_s;
        e.output = output;
        e.previousInput = from;
        e.newInput = to;
        e.user = u"tester"_s;
        e.source = SwitchSource::Panel;
        return e;
    }

    test::TempHome home;
    test::FakeTransportFactory transports;
    test::FakeWaitService wait;
    test::FakeSerialPortList ports;
    DeviceSession session { LinkServices { transports, wait, ports }, test::shippedDataPath(QString()),
        home.file(u"qk.ini"_s), 1 };
    SwitchLog log { home.file(u"switching-log"_s), [] { return kNow; } };
    RoutingWatcher watcher { session, log, u"tester"_s };
    std::unique_ptr<SimDevice> sim;
    qsizetype handled = 0;
    int routingReads = 0;
};

TEST(RoutingWatcher, APanelChangeIsLoggedOnceAndTheFirstReadSetsTheRoutingOnly)
{
    // Whether the device reports the switch itself or only the poll finds it, it is one line.
    for (const bool report : { true, false }) {
        SCOPED_TRACE(report ? "reported by the device" : "found by the poll");
        WatchRig rig;
        ASSERT_TRUE(rig.readRouting());
        EXPECT_TRUE(rig.watcher.hasRouting());
        EXPECT_TRUE(rig.log.read().isEmpty());

        rig.panel(6, { 3, 5 }, report);
        ASSERT_TRUE(rig.readRouting());
        const QList<SwitchLogEntry> expected { rig.panelLine(3, 3, 6), rig.panelLine(5, 5, 6) };
        EXPECT_EQ(rig.log.read(), expected);
        ASSERT_TRUE(rig.readRouting(2));
        EXPECT_EQ(rig.log.read(), expected);
    }
}

TEST(RoutingWatcher, AnnouncedSwitchesAreNotLoggedButOthersInTheSameReadAre)
{
    WatchRig rig;
    ASSERT_TRUE(rig.readRouting());
    rig.watcher.expect(3, 7);
    rig.session.sender.SendCommands(u"SET IN7 VIDEO OUT3"_s);
    rig.deliver();
    ASSERT_EQ(rig.session.state.Route.value(3), 7);
    rig.panel(8, { 4 });
    ASSERT_TRUE(rig.readRouting());
    EXPECT_EQ(rig.log.read(), QList<SwitchLogEntry> { rig.panelLine(4, 4, 8) });

    // The expectation was used up: the same route made again at the panel after a change back
    // is the panel's.
    rig.panel(3, { 3 });
    ASSERT_TRUE(rig.readRouting());
    rig.panel(7, { 3 });
    ASSERT_TRUE(rig.readRouting());
    EXPECT_EQ(rig.log.read(),
        (QList<SwitchLogEntry> { rig.panelLine(4, 4, 8), rig.panelLine(3, 7, 3), rig.panelLine(3, 3, 7) }));
}

TEST(RoutingWatcher, AnExpectationTheDeviceNeverShowsRunsOut)
{
    WatchRig rig;
    ASSERT_TRUE(rig.readRouting());
    // Announced but never sent (the send failed, say).
    rig.watcher.expect(2, 8);
    ASSERT_TRUE(rig.readRouting(RoutingWatcher::kExpectedReads));
    rig.panel(8, { 2 });
    ASSERT_TRUE(rig.readRouting());
    EXPECT_EQ(rig.log.read(), QList<SwitchLogEntry> { rig.panelLine(2, 2, 8) });
}

TEST(RoutingWatcher, SelectingTheDeviceAgainComparesWithNothingRead)
{
    WatchRig rig;
    ASSERT_TRUE(rig.readRouting());
    rig.panel(6, { 3 }, false);
    rig.session.selectDevice(rig.session.registry.SelectedDevice);
    EXPECT_FALSE(rig.watcher.hasRouting());
    ASSERT_TRUE(rig.readRouting());
    EXPECT_TRUE(rig.log.read().isEmpty());
    rig.panel(1, { 2 });
    ASSERT_TRUE(rig.readRouting());
    EXPECT_EQ(rig.log.read(), QList<SwitchLogEntry> { rig.panelLine(2, 2, 1) });
}

TEST(RoutingWatcher, ACreditedReadLogsItsChangesWithThatSource)
{
    WatchRig rig;
    ASSERT_TRUE(rig.readRouting());
    rig.watcher.creditNextRead(SwitchSource::Preset, u"recall-1"_s);
    // A read that shows no change yet (asked before the recall) leaves the credit for the next.
    ASSERT_TRUE(rig.readRouting());
    rig.panel(5, { 1, 2 }, false);
    ASSERT_TRUE(rig.readRouting());
    rig.panel(5, { 3 }, false);
    ASSERT_TRUE(rig.readRouting());

    QList<SwitchLogEntry> lines = rig.log.read();
    ASSERT_EQ(lines.size(), 3);
    for (int k : { 0, 1 }) {
        EXPECT_EQ(lines.at(k).source, SwitchSource::Preset);
        EXPECT_EQ(lines.at(k).batch, u"recall-1"_s);
    }
    EXPECT_EQ(lines.at(2), rig.panelLine(3, 3, 5));
}

} // namespace
} // namespace qk
