/*
 * Checks FoundDevices, which turns discovery replies and serial probe results into a list of
 * entries numbered from 1 and classes each entry against the DeviceRegistry. It also checks
 * SelectFoundDevice, which writes a chosen entry back into the registry. The fixture holds a
 * two-model catalogue, a registry built on it and a NullTarget whose callbacks do nothing, so only
 * registry and entry contents are checked. Further tests cover default ports, merging a new
 * address into a stored connection text, and the service PIN.
 */
#include "discovery/FoundDevices.h"
#include "ModuleDatagrams.h"
#include "config/DeviceRegistry.h"
#include "i18n/Messages.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Ignores every selection callback so SelectFoundDevice can run without a link.
class NullTarget : public DeviceSelectionTarget
{
public:
    void SelectLinkParameters(const QString &) override { }
    void ResizeDeviceState(int, int, int) override { }
    void ResetDeviceState() override { }
};

ModelCatalogue makeCatalogue()
{
    ModelCatalogue c;
    // Model 1 (HDM-44) has default IP parameters with port 4001; model 2 (HDM-88) has none, so
    // ModelDefaultPort falls back to 23.
    for (const QStringList &lines : {
             QStringList { u"model=QK-HM44"_s, u"brand=Quillon"_s, u"signature=x,HDM-44"_s,
                 u"defaultipparameters=tcp,192.168.0.247,255.255.0.0,192.168.0.1,4001"_s },
             QStringList { u"model=QK-HM88"_s, u"brand=Quillon"_s, u"signature=x,HDM-88"_s },
         }) {
        for (const QString &line : lines)
            ApplyCatalogueLine(c, line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return c;
}

// Builds a reply with firmware 3.1 and dereferences the parse result, so callers must pass bytes
// that parse.
DiscoveryReply reply(const char *ipHex, const char *macHex, const char *name = "HDM-44")
{
    return *ParseDiscoveryReply(
        test::discoveryReplyBytes(QByteArray::fromHex(ipHex), QByteArray::fromHex(macHex), 3, 1, name));
}

struct FoundFixture : ::testing::Test
{
    ModelCatalogue catalogue = makeCatalogue();
    Messages messages;
    DeviceRegistry registry { catalogue, messages };
    FoundDevices found { catalogue, registry };
    NullTarget target;

    int addKnown(const QString &mac, const QString &ip, const QString &conn, int typ = 1)
    {
        DeviceRecord d;
        d.MAC = mac;
        d.IP = ip;
        d.Typ = typ;
        d.Name = u"Hall"_s;
        d.LastCONN = conn;
        registry.KnownDevices.append(d);
        // Returns the 0-based registry index, while FoundDevices entries are counted from 1.
        return int(registry.KnownDevices.size()) - 1;
    }
};

TEST_F(FoundFixture, NewKnownAndMovedDevices)
{
    addKnown(u"02:51:4B:00:00:02"_s, u"10.0.0.2"_s, u"tcp 10.0.0.2 4001"_s);
    addKnown(u"02:51:4B:00:00:03"_s, u"10.0.0.3"_s, u"tcp 10.0.0.3"_s);

    // addReply returns the new entry's number, or 0 when the reply's name matches no catalogue
    // signature.
    EXPECT_EQ(found.addReply(reply("0A000001", "02514B000001"), u"10.0.0.9"_s), 1);
    EXPECT_EQ(found.addReply(reply("0A000002", "02514B000002"), u"10.0.0.9"_s), 2);
    // The MAC matches the second registered device but the address ends in 99 instead of 3, so the
    // entry is KnownMoved.
    EXPECT_EQ(found.addReply(reply("0A000063", "02514B000003"), u"10.0.0.9"_s), 3);
    EXPECT_EQ(found.addReply(reply("0A000004", "02514B000004", "OTHER"), u"10.0.0.9"_s), 0);

    ASSERT_EQ(found.count(), 3);
    const DeviceRecord &fresh = found.entry(1).record;
    EXPECT_EQ(found.kindOf(1), FoundKind::New);
    EXPECT_EQ(fresh.Typ, 0) << "a LAN model is confirmed by reading the device";
    EXPECT_EQ(fresh.Name, u"Quillon QK-HM44"_s);
    // A new entry's connection text is tcp plus the reply address, with no port.
    EXPECT_EQ(fresh.LastCONN, u"tcp 10.0.0.1"_s);
    EXPECT_EQ(fresh.version, u"3.1"_s);
    EXPECT_EQ(found.kindOf(2), FoundKind::Known);
    EXPECT_EQ(found.entry(2).record.Typ, 1);
    EXPECT_EQ(found.entry(2).record.Name, u"Hall"_s);
    EXPECT_EQ(found.kindOf(3), FoundKind::KnownMoved);
}

TEST_F(FoundFixture, SelectingAMovedDeviceKeepsItsPort)
{
    const int k = addKnown(u"02:51:4B:00:00:02"_s, u"10.0.0.2"_s, u"tcp 10.0.0.2 4001"_s);
    found.addReply(reply("0A000032", "02514B000002"), u"10.0.0.9"_s);
    EXPECT_EQ(SelectFoundDevice(registry, found.entry(1), target), k);
    EXPECT_EQ(registry.SelectedDevice, k);
    // The stored address is replaced, and the port 4001 from the old connection text is kept in
    // the new one.
    EXPECT_EQ(registry.KnownDevices.at(k).IP, u"10.0.0.50"_s);
    EXPECT_EQ(registry.KnownDevices.at(k).LastCONN, u"tcp 10.0.0.50 4001"_s);

    // A new one is appended.
    found.addReply(reply("0A000033", "02514B000005"), u"10.0.0.9"_s);
    found.entry(2).record.Typ = 1;
    EXPECT_EQ(SelectFoundDevice(registry, found.entry(2), target), k + 1);
    EXPECT_EQ(registry.KnownDevices.at(k + 1).MAC, u"02:51:4B:00:00:05"_s);
}

TEST_F(FoundFixture, SerialProbeKeepsTheProbedModel)
{
    addKnown(u"003"_s, QString(), u"com 3 9600"_s, 1);
    DeviceRecord pending;
    pending.MAC = u"003"_s;
    pending.InternalName = u"probed"_s;
    // The probe result is matched to the registry through its port key 003; the entry keeps the
    // probed model and name and takes the new speed.
    ASSERT_EQ(found.AddFoundDevice(pending, QString(), u"HDM-88"_s, u"com"_s, 3, u"115200"_s), 1);
    const DeviceRecord &e = found.entry(1).record;
    EXPECT_EQ(e.Typ, 2);
    EXPECT_EQ(e.KnownIndex, u"1"_s);
    EXPECT_EQ(e.InternalName, u"probed"_s);
    EXPECT_EQ(e.LastCONN, u"com 3 115200"_s);
}

TEST_F(FoundFixture, ZeroFirstOctetIsNotReachable)
{
    found.addReply(reply("00000005", "02514B000001"), u"10.0.0.9"_s);
    EXPECT_EQ(found.entry(1).record.IP, u"1.0.0.5"_s);
    EXPECT_FALSE(found.entry(1).ipUsable);
    // The raw bytes keep the zero first octet so the device can still be matched, while ipUsable
    // is false for the shown address.
    EXPECT_EQ(found.entry(1).rawIp, (Ipv4Bytes { 0, 0, 0, 5 }));
}

TEST(FoundConnections, DefaultPortAndMerge)
{
    const ModelCatalogue c = makeCatalogue();
    EXPECT_EQ(ModelDefaultPort(c.at(1)), 4001);
    EXPECT_EQ(ModelDefaultPort(c.at(2)), 23);
    // A port is carried over only when both texts are TCP and the old one has a port.
    EXPECT_EQ(MergeFoundConnection(u"tcp 10.0.0.2 5000"_s, u"tcp 10.0.0.7"_s), u"tcp 10.0.0.7 5000"_s);
    EXPECT_EQ(MergeFoundConnection(u"tcp 10.0.0.2"_s, u"tcp 10.0.0.7"_s), u"tcp 10.0.0.7"_s);
    EXPECT_EQ(MergeFoundConnection(u"com 3 9600"_s, u"tcp 10.0.0.7"_s), u"tcp 10.0.0.7"_s);
}

TEST(FoundConnections, ServicePinChangesWithTheDate)
{
    const QDate day(2026, 12, 13);
    // The PIN is four characters; matching ignores surrounding spaces and letter case, and the
    // next day's PIN differs here.
    const QString pin = ServicePin(day);
    EXPECT_EQ(pin.size(), 4);
    EXPECT_TRUE(ServicePinMatches(u"  "_s + pin.toUpper() + u" "_s, day));
    EXPECT_FALSE(ServicePinMatches(pin, day.addDays(1)));
}

} // namespace
} // namespace qk
