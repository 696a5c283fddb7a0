/*
 * Tests RelayReadSequencer, which on each RelayTick sends at most one GET PERIPH RELAY request,
 * keyed by the model's relay option list. It also tests SwitchRelay. The rig's tick writes the
 * device's answer straight into DeviceState instead of parsing a reply. Tests can then step the
 * sequencer from Start through one request per relay to Idle, and through timeout and restart,
 * counting readCompleted signals.
 */
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"

#include "config/OptionList.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "peripherals/RelayReadSequencer.h"
#include "platform/SerialPortList.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The relay read on a fake link; the device's answers are played into the state as the
// reply parser would store them. Relays with keys 2, 5 and 7 (not 1..3).
struct Rig
{
    Rig()
    {
        state.ResizeDeviceState(4, 4, 0);
        // The leading number of each option line is the relay key, so requests go to 2, 5 and 7,
        // not to list positions.
        ParseOptionLine(model.perifrelay, u"2,Реле A"_s);
        ParseOptionLine(model.perifrelay, u"5,Реле B"_s);
        ParseOptionLine(model.perifrelay, u"7,Реле C"_s);
        LinkParameters &p = link.parameters();
        p.LinkKind = u"tcp"_s;
        p.HostAddress = u"127.0.0.1"_s;
        p.HostPort = 23;
        QObject::connect(&seq, &RelayReadSequencer::readCompleted, &seq, [this] { ++completed; });
    }

    // One tick; unless silent, the device answers each request with the relay closed.
    QStringList tick(bool silent = false)
    {
        // The sequencer ticks first; writes past seen are the ones it just made.
        seq.RelayTick();
        QStringList sent;
        const QByteArrayList &writes = factory.tcp().writes;
        for (; seen < writes.size(); ++seen) {
            const QString command = QString::fromLatin1(writes.at(seen).chopped(2));
            sent << command;
            if (!silent) {
                // The number after the request prefix picks the relay: "GET PERIPH RELAY5" gives
                // 5, which is marked closed with a matching reply.
                const int n = command.mid(u"GET PERIPH RELAY"_s.size()).toInt();
                state.Relay[n] = 1;
                state.ReplyRelay = u"%1 ON"_s.arg(n);
            }
        }
        // At most one request may go out per tick.
        EXPECT_LE(sent.size(), 1);
        return sent;
    }

    test::FakeTransportFactory factory;
    test::FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
    DeviceModel model;
    // The model is passed as a getter, so a test can replace its relay list after construction.
    RelayReadSequencer seq { state, sender, [this]() -> const DeviceModel & { return model; } };
    qsizetype seen = 0;
    int completed = 0;
};

TEST(RelayRead, AsksEveryRelayByItsKeyOneAtATime)
{
    Rig rig;
    rig.seq.start();
    QStringList requests;
    // Ticks until the read stops, capped at ten so a stuck sequencer cannot loop forever.
    for (int i = 0; i < 10 && rig.seq.reading(); ++i)
        requests += rig.tick();
    EXPECT_EQ(
        requests, (QStringList { u"GET PERIPH RELAY2"_s, u"GET PERIPH RELAY5"_s, u"GET PERIPH RELAY7"_s }));
    EXPECT_EQ(rig.seq.step(), RelayReadSequencer::Idle);
    EXPECT_EQ(rig.seq.stateMessage(), Msg::SettingsRead);
    EXPECT_EQ(rig.completed, 1);
    // Relay 5 was answered closed. Numbers that are not relay keys of the model, 0 and 101 among
    // them, give Msg(0).
    EXPECT_EQ(RelayStateMessage(rig.state, rig.model, 5), Msg::Closed);
    EXPECT_EQ(RelayStateMessage(rig.state, rig.model, 3), Msg(0)); // no relay of the model
    EXPECT_EQ(RelayStateMessage(rig.state, rig.model, 101), Msg(0));
    EXPECT_EQ(RelayStateMessage(rig.state, rig.model, 0), Msg(0));
}

TEST(RelayRead, TimesOutAndStartsAgainAfterThreeSeconds)
{
    Rig rig;
    rig.seq.start();
    // The first tick leaves Start without sending; the second sends the first request.
    rig.tick(true); // Start
    EXPECT_EQ(rig.tick(true), QStringList { u"GET PERIPH RELAY2"_s });
    int ticks = 0;
    // Silent ticks send nothing, and TimedOut arrives after exactly kTimeoutTicks of them.
    while (rig.seq.step() != RelayReadSequencer::TimedOut && ticks < 100) {
        EXPECT_TRUE(rig.tick(true).isEmpty());
        ++ticks;
    }
    EXPECT_EQ(ticks, RelayReadSequencer::kTimeoutTicks);
    rig.tick(true);
    EXPECT_EQ(rig.seq.stateMessage(), Msg::SettingsReadError);
    // Together with the tick that showed the error, thirty silent ticks bring the sequencer back
    // to Start. The next tick shows Reading, and the one after asks relay 2 again.
    for (int i = 1; i < 30; ++i)
        rig.tick(true);
    EXPECT_EQ(rig.seq.step(), RelayReadSequencer::Start);
    rig.tick();
    EXPECT_EQ(rig.seq.stateMessage(), Msg::Reading);
    EXPECT_EQ(rig.tick(), QStringList { u"GET PERIPH RELAY2"_s });
}

TEST(RelayRead, ModelWithoutRelaysCompletesAtOnce)
{
    Rig rig;
    // With an empty relay list the read completes on the second tick, with no request sent.
    rig.model.perifrelay = MakeOptionList();
    rig.seq.start();
    rig.tick();
    EXPECT_TRUE(rig.tick().isEmpty());
    EXPECT_EQ(rig.completed, 1);
}

TEST(RelaySwitch, SendsByKeyAndRefusesOtherNumbers)
{
    Rig rig;
    // Commands are SET PERIPH RELAY plus the key, then 1 for on or 0 for off. Numbers that aren't
    // keys, 1 and 0 included, are refused and write nothing.
    EXPECT_EQ(SwitchRelay(rig.sender, rig.state, rig.model, 5, true), RelaySwitch::Sent);
    EXPECT_EQ(SwitchRelay(rig.sender, rig.state, rig.model, 7, false), RelaySwitch::Sent);
    EXPECT_EQ(SwitchRelay(rig.sender, rig.state, rig.model, 1, true), RelaySwitch::NoSuchRelay);
    EXPECT_EQ(SwitchRelay(rig.sender, rig.state, rig.model, 0, true), RelaySwitch::NoSuchRelay);
    EXPECT_EQ(
        rig.factory.allWrites(), (QStringList { u"SET PERIPH RELAY5 1!\r"_s, u"SET PERIPH RELAY7 0!\r"_s }));
}

} // namespace
} // namespace qk
