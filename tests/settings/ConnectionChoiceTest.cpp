/*
 * Tests the connection settings helpers: checking a gateway address and a port typed by the user,
 * deciding whether a stored connection string suits a model, choosing a network endpoint from a
 * record and a model, finding a model picture inside an image folder, and reading the reserve mode
 * from a DeviceState. networkModel supplies a model that offers TCP and serial but not UDP, with a
 * default IP parameter line.
 */
#include "support/TestFiles.h"

#include "config/DeviceModel.h"
#include "config/DeviceRecord.h"
#include "config/OptionList.h"
#include "link/DeviceState.h"
#include "settings/ConnectionChoice.h"
#include "settings/SettingsValues.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

DeviceModel networkModel()
{
    DeviceModel m;
    // Each option line is "code,label". The model offers only "tcp" and "com", which
    // ConnectionFitsModel checks against.
    m.communicationtype = MakeOptionList(u"tcp"_s);
    ParseOptionLine(m.communicationtype, u"tcp,Network (TCP)"_s);
    ParseOptionLine(m.communicationtype, u"com,Serial"_s);
    // NetworkEndpointFor takes the address and the port from this line, as the endpoint test
    // shows.
    m.defaultipparameters = u"tcp,192.168.1.200,255.255.255.0,192.168.1.1,4001"_s;
    return m;
}

TEST(GatewayAddress, AcceptsDottedAddressesOnly)
{
    struct Case
    {
        QString text;
        QString normalized; // empty: refused
    };
    const Case cases[] = {
        { u"192.168.000.007"_s, u"192.168.0.7"_s },
        { u"  10.1.2.3  "_s, u"10.1.2.3"_s },
        { u"223.255.255.254"_s, u"223.255.255.254"_s },
        { u"127.0.0.1"_s, u"127.0.0.1"_s },
        // Not a dotted address.
        { u"abc"_s, {} },
        { u""_s, {} },
        { u"10.1.2"_s, {} },
        { u"10.1.2.3.4"_s, {} },
        { u"10.1.2.x"_s, {} },
        { u"10.1.2.256"_s, {} },
        { u"host.example"_s, {} },
        { u"-1.2.3.4"_s, {} },
        // Longer than an address can be: not cut down to another address.
        { u"192.168.100.1000"_s, {} },
        // 0.x.x.x, multicast, reserved and broadcast.
        { u"0.1.2.3"_s, {} },
        { u"224.0.0.1"_s, {} },
        { u"239.255.255.250"_s, {} },
        { u"240.0.0.1"_s, {} },
        { u"255.255.255.255"_s, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starts from a sentinel, so a refused text must leave the output untouched.
        QString normalized = u"unchanged"_s;
        // Accepted text is trimmed and loses leading zeros in each part.
        EXPECT_EQ(AcceptGatewayAddress(c.text, normalized), !c.normalized.isEmpty());
        EXPECT_EQ(normalized, c.normalized.isEmpty() ? u"unchanged"_s : c.normalized);
    }
}

TEST(GatewayPort, ClampedToThePortRange)
{
    // Results are kept within 1 to 65535. "4001234" gives 40012, so only the first five digits are
    // read, and text that is not a number gives the lower bound 1.
    EXPECT_EQ(GatewayPortFromText(u"70000"_s), 65535);
    EXPECT_EQ(GatewayPortFromText(u"0"_s), 1);
    EXPECT_EQ(GatewayPortFromText(u" 4001 "_s), 4001);
    EXPECT_EQ(GatewayPortFromText(u"4001234"_s), 40012);
    EXPECT_EQ(GatewayPortFromText(u"x"_s), 1);
}

TEST(StoredConnection, FitsTheModelOnlyWithAKindItOffers)
{
    const DeviceModel m = networkModel();
    EXPECT_TRUE(ConnectionFitsModel(u"tcp 10.0.0.5 4001"_s, m));
    EXPECT_TRUE(ConnectionFitsModel(u"com 3 9600"_s, m));
    // The model has no UDP; an empty or broken string is no connection.
    EXPECT_FALSE(ConnectionFitsModel(u"udp 10.0.0.5 4001"_s, m));
    EXPECT_FALSE(ConnectionFitsModel({}, m));
    // A missing address or a port of 0 makes the string no connection at all.
    EXPECT_FALSE(ConnectionFitsModel(u"tcp  0"_s, m));
    EXPECT_FALSE(ConnectionFitsModel(u"tcp 10.0.0.5 0"_s, m));
}

TEST(NetworkEndpoint, StoredNetworkConnectionThenKnownAddressThenModelDefault)
{
    const DeviceModel m = networkModel();
    DeviceRecord record;
    record.LastCONN = u"udp 10.0.0.5 5000"_s;
    // A stored network connection gives the endpoint even when its kind is not offered. After a
    // serial connection, the record's IP is used with the model's default port, then the model
    // default on its own.
    EXPECT_EQ(NetworkEndpointFor(record, m), (NetworkEndpoint { u"10.0.0.5"_s, 5000 }));
    record.LastCONN = u"com 3 9600"_s;
    record.IP = u"10.0.0.9"_s;
    EXPECT_EQ(NetworkEndpointFor(record, m), (NetworkEndpoint { u"10.0.0.9"_s, 4001 }));
    record.IP.clear();
    EXPECT_EQ(NetworkEndpointFor(record, m), (NetworkEndpoint { u"192.168.1.200"_s, 4001 }));
    // An empty model falls back to a built-in address and port 23.
    EXPECT_EQ(NetworkEndpointFor(record, DeviceModel {}), (NetworkEndpoint { u"192.168.0.247"_s, 23 }));

    // Network kinds write the kind, the address and the port, and ignore the number and the baud
    // text. Serial writes the kind, the number and the baud, and ignores the endpoint.
    EXPECT_EQ(MakeConnectionString(u"udp"_s, 1, {}, { u"10.0.0.5"_s, 5000 }), u"udp 10.0.0.5 5000"_s);
    EXPECT_EQ(MakeConnectionString(u"com"_s, 3, u"9600"_s, {}), u"com 3 9600"_s);
}

TEST(ModelPicture, ABareFileNameInTheImageFolderFoundWhateverItsCase)
{
    test::TempHome home;
    const QString images = home.file(u"images"_s);
    ASSERT_TRUE(QDir().mkpath(images));
    ASSERT_TRUE(test::writeBytes(images + u"/QK-HM44S.png"_s, "png"));
    // A file beside the image folder, so a relative path escaping the folder can be shown to be
    // refused.
    ASSERT_TRUE(test::writeBytes(home.file(u"secret.png"_s), "png"));

    EXPECT_EQ(ModelPicturePath(images, u"QK-HM44S.png"_s), images + u"/QK-HM44S.png"_s);
    // The name matches whatever its case, and the result uses the file's real name on disk.
    EXPECT_EQ(ModelPicturePath(images, u"qk-hm44s.PNG"_s), images + u"/QK-HM44S.png"_s);
    // Only a bare name inside the folder is accepted. Parent paths with either slash, absolute
    // paths (even one pointing into the folder), missing files and an empty name all give an empty
    // result.
    for (const QString &refused : { u"../secret.png"_s, u"/etc/passwd"_s, images + u"/QK-HM44S.png"_s,
             u"..\\secret.png"_s, u"missing.png"_s, QString() })
        EXPECT_TRUE(ModelPicturePath(images, refused).isEmpty()) << refused.toStdString();
}

TEST(InputReserve, BackupInputWinsOverBoundPairs)
{
    DeviceState s;
    s.ResizeDeviceState(8, 8, 0);
    s.BindOn = 1;
    // Slot 0 is unused, and pairs lists the first input of each bound pair, here 1 and 5.
    s.BindPorts = { 0, 5, 1 };
    EXPECT_EQ(InputReserveOf(s).mode, 2);
    EXPECT_EQ(InputReserveOf(s).pairs, (QList<int> { 1, 5 }));
    s.BackupOn = 1;
    s.BackupPort = 9; // outside the inputs: the first
    // When backup and bind are both on, backup mode 1 takes priority over bind mode 2.
    EXPECT_EQ(InputReserveOf(s).mode, 1);
    EXPECT_EQ(InputReserveOf(s).backupInput, 1);
    s.BackupOn = s.BindOn = 0;
    EXPECT_EQ(InputReserveOf(s).mode, 0);
}

} // namespace
} // namespace qk
