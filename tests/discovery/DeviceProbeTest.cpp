/*
 * Drives a DeviceProbe against a scripted device over a fake TCP transport and checks what it
 * reads into its pending record. The rig's run loop ticks the probe and collects each command
 * written to the transport. When the script has an answer, the loop stores it in the matching
 * DeviceState field, which the probe picks up on later ticks. Tests cover a full read, DHCP
 * falling back to the model default address, an unsupported model and a device that stops
 * answering.
 */
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"

#include "config/ModelCatalogue.h"
#include "discovery/DeviceProbe.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "platform/SerialPortList.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The probe on a fake serial link; the device answers the four queries from `answers` (a
// query without an answer is lost).
struct ProbeRig
{
    ProbeRig()
    {
        for (const QString &line : { u"model=QK-HM44"_s, u"signature=x,HDM-44"_s,
                 u"defaultipparameters=tcp,10.9.9.9,255.0.0.0,10.0.0.1,4001"_s })
            ApplyCatalogueLine(catalogue, line.section(u'=', 0, 0), line.section(u'=', 1));
        // The link is set to TCP so that the sender's writes land in factory.tcp(), where run()
        // reads them, even when the probe is started for a serial port.
        LinkParameters &p = link.parameters();
        p.LinkKind = u"tcp"_s;
        p.HostAddress = u"127.0.0.1"_s;
        p.HostPort = 23;
    }

    int run(int limit = 1000)
    {
        int n = 0;
        while (probe.busy() && n < limit) {
            probe.tick();
            const QByteArrayList &writes = factory.tcp().writes;
            for (; seen < writes.size(); ++seen) {
                QString command = QString::fromLatin1(writes.at(seen));
                // Drops the two trailing bytes each command is sent with, so the text matches the
                // map keys.
                command.chop(2);
                requests << command;
                // Member pointers map each query text to the DeviceState field that holds its
                // reply; being static, the map is built once and shared by all rigs.
                static const QMap<QString, QString DeviceState::*> slotOf {
                    { u"GET SYS FACTORYDEVNAME"_s, &DeviceState::ReplyFactoryDevName },
                    { u"GET SYS VERSION"_s, &DeviceState::ReplyVersion },
                    { u"GET SYS DEVNAME"_s, &DeviceState::ReplyDevName },
                    { u"GET SYS IP"_s, &DeviceState::ReplyIp },
                };
                // A command missing from answers leaves its field unset, which is how a lost reply
                // is simulated.
                if (answers.contains(command) && slotOf.contains(command))
                    state.*slotOf.value(command) = answers.value(command);
            }
            ++n;
        }
        return n;
    }

    test::FakeTransportFactory factory;
    test::FakeWaitService wait;
    SerialPortList ports;
    Messages messages;
    DeviceState state;
    Link link { factory, wait, ports, messages };
    CommandSender sender { link, wait };
    ModelCatalogue catalogue;
    DeviceProbe probe { state, sender, catalogue };
    QMap<QString, QString> answers { { u"GET SYS FACTORYDEVNAME"_s, u"HDM-44"_s },
        { u"GET SYS VERSION"_s, u"2.14"_s }, { u"GET SYS DEVNAME"_s, u"Hall"_s },
        { u"GET SYS IP"_s, u"tcp,10.1.2.3,255.255.0.0,10.1.0.1,23"_s } };
    QStringList requests;
    qsizetype seen = 0;
};

TEST(DeviceProbe, ReadsTheDeviceIntoThePendingRecord)
{
    ProbeRig rig;
    ASSERT_TRUE(rig.probe.start(u"com"_s, 3));
    EXPECT_FALSE(rig.probe.start(u"com"_s, 3)) << "busy";
    rig.run();
    EXPECT_EQ(rig.requests,
        (QStringList {
            u"GET SYS FACTORYDEVNAME"_s, u"GET SYS VERSION"_s, u"GET SYS DEVNAME"_s, u"GET SYS IP"_s }));
    const DeviceRecord &d = rig.probe.pending();
    // Typ 1 is the first catalogue model, matched through the factory name HDM-44.
    EXPECT_EQ(d.Typ, 1);
    EXPECT_EQ(d.FactoryName, u"HDM-44"_s);
    EXPECT_EQ(d.version, u"2.14"_s);
    EXPECT_EQ(d.InternalName, u"Hall"_s);
    EXPECT_EQ(d.IP, u"10.1.2.3"_s);
    // With a serial start on port 3, the key is the port number padded to three digits; a TCP
    // start leaves it empty.
    EXPECT_EQ(d.MAC, u"003"_s);
    EXPECT_EQ(rig.probe.message(), Msg::SettingsRead);
}

TEST(DeviceProbe, DhcpTakesTheModelDefaultAndTcpHasNoKey)
{
    ProbeRig rig;
    rig.answers[u"GET SYS IP"_s] = u"DHCP"_s;
    rig.probe.start(u"tcp"_s, 0);
    rig.run();
    EXPECT_EQ(rig.probe.pending().IP, u"10.9.9.9"_s);
    EXPECT_TRUE(rig.probe.pending().MAC.isEmpty());
}

TEST(DeviceProbe, FailuresEndWithTheirMessage)
{
    ProbeRig unknown;
    unknown.answers[u"GET SYS FACTORYDEVNAME"_s] = u"OTHER"_s;
    unknown.probe.start(u"com"_s, 1);
    unknown.run();
    EXPECT_EQ(unknown.probe.message(), Msg::ModelNotSupported);
    EXPECT_EQ(unknown.probe.pending().Typ, 0);

    ProbeRig silent;
    silent.answers.remove(u"GET SYS DEVNAME"_s);
    silent.probe.start(u"com"_s, 1);
    const int ticks = silent.run();
    EXPECT_LT(ticks, 1000);
    EXPECT_GE(ticks, DeviceProbe::kTimeoutTicks);
    EXPECT_EQ(silent.probe.message(), Msg::NoConnection);
    EXPECT_EQ(silent.probe.pending().Typ, 0);
    EXPECT_TRUE(silent.probe.pending().IP.isEmpty());
}

} // namespace
} // namespace qk
