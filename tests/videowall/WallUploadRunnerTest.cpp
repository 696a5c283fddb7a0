/*
 * Checks that WallUploadRunner sends the commands of the plan it was started with, one every
 * second tick, even when DeviceState changes afterwards. It also checks that finished is emitted
 * once, that the runner stops, and that sending the route step clears the freeze of the wall's
 * outputs.
 */
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/QtPrinters.h"

#include "base/Lists.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "platform/SerialPortList.h"
#include "videowall/WallEditModel.h"
#include "videowall/WallUploadRunner.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

TEST(WallUploadRunner, SendsOneCommandEveryTwoTicksFromItsSnapshot)
{
    test::FakeTransportFactory factory;
    test::FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    state.ResizeDeviceState(4, 4, 0);
    // Route is indexed by output from 1; output 1 is routed to input 2.
    state.Route = { 0, 2, 2, 3, 4 };
    // OutFreeze[1] is set so the route step can be seen clearing it.
    state.OutFreeze[1] = u"1"_s;
    Link link { factory, wait, ports, messages };
    LinkParameters &p = link.parameters();
    p.LinkKind = u"tcp"_s;
    p.HostAddress = u"127.0.0.1"_s;
    p.HostPort = 23;
    CommandSender sender { link, wait };
    WallUploadRunner runner(state, sender);
    int finished = 0;
    QObject::connect(&runner, &WallUploadRunner::finished, &runner, [&finished] { ++finished; });

    QList<VideoWall> walls = MakeList1<VideoWall>(2, WallEditModel::freeSlot());
    walls[1].id = 1000;
    walls[1].cols = 2;
    walls[1].rows = 1;
    walls[1].outputs = u"1,2"_s;
    // Slot 1 is a 2 x 1 wall on outputs 1 and 2.
    runner.start(WallUpload::plan(walls, state));
    const QStringList expected = runner.plan().commands();
    // Two TVWALL lines, the SET IN2 route, OUT3 and OUT4 as single screens, and WALL-INTERFACE.
    ASSERT_EQ(expected.size(), 6);
    // What changes after the start is not sent.
    state.Route = { 0, 4, 4, 4, 4 };

    QList<int> sentAt;
    QStringList sent;
    // Twenty ticks leave room after the sixth command at tick 10.
    for (int tick = 0; tick < 20; ++tick) {
        runner.UploadTick();
        const QByteArrayList &writes = factory.tcp().writes;
        // Every new write is stamped with the tick that produced it.
        while (sent.size() < writes.size()) {
            QString command = QString::fromLatin1(writes.at(sent.size()));
            command.chop(2);
            sent.append(command);
            sentAt.append(tick);
        }
    }
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(sentAt, (QList<int> { 0, 2, 4, 6, 8, 10 }));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(runner.running());
    // The route step is a switch: the wall's outputs lose their freeze.
    EXPECT_EQ(state.OutFreeze.at(1), QString());
}

} // namespace
} // namespace qk
