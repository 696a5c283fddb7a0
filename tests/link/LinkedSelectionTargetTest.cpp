/*
 * Checks LinkedSelectionTarget as the target that DeviceRegistry::SelectDevice reports a selection
 * to. Selecting a device must set the link from the device's stored connection string and its
 * model's speeds, and size the DeviceState from the model's catalogue lines. The registry holds
 * DeviceRecord entries that point at a catalogue model through Typ, and the link runs on fakes.
 * The second test opens the first device and then selects a second one. It checks that the old
 * port is closed, that text arriving on it afterwards is not parsed, and that the walls read for
 * the first device are reset.
 */
#include "link/LinkedSelectionTarget.h"
#include "config/DeviceRegistry.h"
#include "config/ModelCatalogue.h"
#include "i18n/Messages.h"
#include "link/DeviceState.h"
#include "link/Link.h"

#include "LinkRig.h"
#include "support/FakeSerialPortList.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

TEST(LinkedSelectionTarget, SelectingADeviceSetsTheLinkAndTheStateFromItsModel)
{
    ModelCatalogue catalogue;
    // Builds a one-model catalogue: 16 inputs, 9 outputs, 2 audio outputs, and the speeds 9600 and
    // 57600 with 57600 as the default.
    for (const auto &[key, value] : { std::pair { u"model"_s, u"A"_s }, { u"inputs"_s, u"16"_s },
             { u"outputs"_s, u"9"_s }, { u"audiooutputs"_s, u"2"_s }, { u"combauds"_s, u"9600,57600"_s },
             { u"defaultcombaud"_s, u"57600"_s } })
        ApplyCatalogueLine(catalogue, key, value);
    Messages messages;
    DeviceRegistry registry(catalogue, messages);
    DeviceRecord d;
    d.Typ = 1;
    d.MAC = u"003"_s;
    d.LastCONN = u"com 3"_s;
    registry.KnownDevices.append(d);

    FakeTransportFactory factory;
    FakeWaitService wait;
    FakeSerialPortList ports;
    DeviceState state;
    Link link(factory, wait, ports, messages);
    LinkedSelectionTarget target(link, state, registry);

    state.ReplySize = u"stale"_s;
    registry.SelectDevice(1, target);
    EXPECT_EQ(link.parameters().LinkKind, u"com"_s);
    EXPECT_EQ(link.parameters().ComPort, 3);
    EXPECT_EQ(link.parameters().ComBaud, u"57600"_s); // the model's default speed
    EXPECT_EQ(state.ReplySize, QString());
    EXPECT_EQ(state.InputCount, 16);
    // 14 is the 12 video slots a 9-output state keeps, since its third multiviewer group runs to
    // slot 12, plus the 2 audio outputs.
    EXPECT_EQ(state.TotalOutputs(), 14);

    state.ShownInputCount = 16;
    state.Walls = { VideoWall {}, VideoWall {} };
    // ResetDeviceState falls back to 8 inputs, 8 outputs, 4 shown inputs and outputs and a table
    // of 5 wall entries, regardless of the earlier values.
    target.ResetDeviceState();
    EXPECT_EQ(state.InputCount, 8);
    EXPECT_EQ(state.TotalOutputs(), 8);
    EXPECT_EQ(state.ShownInputCount, 4);
    EXPECT_EQ(state.ShownOutputCount, 4);
    EXPECT_EQ(state.Walls.size(), 5);
}

TEST(LinkedSelectionTarget, SelectingAnotherDeviceClosesTheOldLinkAndForgetsItsWalls)
{
    ModelCatalogue catalogue;
    for (const auto &[key, value] :
        { std::pair { u"model"_s, u"A"_s }, { u"inputs"_s, u"8"_s }, { u"outputs"_s, u"8"_s } })
        ApplyCatalogueLine(catalogue, key, value);
    Messages messages;
    DeviceRegistry registry(catalogue, messages);
    // Two entries with the same MAC and model that differ only in their connection; they are
    // selected as 1 and 2.
    for (const QString &connection : { u"com 3"_s, u"tcp 127.0.0.1 4001"_s }) {
        DeviceRecord d;
        d.Typ = 1;
        d.MAC = u"00:1A:2B:3C:4D:5E"_s;
        d.LastCONN = connection;
        registry.KnownDevices.append(d);
    }

    FakeTransportFactory factory;
    FakeWaitService wait;
    FakeSerialPortList ports;
    ports.setExplicitPaths({ { 3, u"/dev/fake3"_s } });
    RecordingSink sink;
    DeviceState state;
    Link link(factory, wait, ports, messages);
    link.setReplySink(&sink);
    LinkedSelectionTarget target(link, state, registry);

    registry.SelectDevice(1, target);
    // The open maps port 3 to /dev/fake3 through the fake port list.
    link.OpenLink();
    ASSERT_TRUE(factory.serial().isConnected());
    state.Walls[1].id = 2;
    state.Walls[1].name = u"Stage"_s;

    registry.SelectDevice(2, target);
    // The first device's port is free for others, and what it still sends is not read.
    EXPECT_FALSE(factory.serial().isConnected());
    EXPECT_GE(factory.serial().closes, 1);
    // Text that arrives on the old fake after the switch must not reach the sink.
    factory.serial().receive("OUT1 TVWALL 1 2 1 2 1 1 0 0 0 0!\r");
    EXPECT_TRUE(sink.texts.isEmpty());
    // Its walls are not taken for the second device's.
    EXPECT_EQ(state.Walls[1].id, -1);
    EXPECT_EQ(state.Walls[1].name, QString());
}
