/*
 * Checks the byte-level encoders and decoders of the module protocol against the independent
 * builders in ModuleDatagrams.h. Covered are checksum finishing, the discovery query and reply,
 * the IP read, restart and write requests, and the parameter reply. Address text parsing, static
 * address rules and credential field limits are checked as well. Each expected datagram is spelled
 * out byte by byte or rebuilt from its parts, so a change in layout or checksum rule shows up as a
 * mismatch here.
 */
#include "discovery/DiscoveryDatagrams.h"
#include "ModuleDatagrams.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const QByteArray kMac = QByteArray::fromHex("001A2B3C4D5E");

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(DiscoveryDatagrams, FinishDatagramSetsHeaderAndAppendsSum)
{
    QByteArray d = hex("00"
                       "02"
                       "07"
                       "FE"
                       "05");
    // FinishDatagram overwrites byte 0 with FF and appends the low byte of the sum of the
    // remaining bytes; the header is not counted.
    FinishDatagram(d);
    EXPECT_EQ(d,
        hex("FF"
            "02"
            "07"
            "FE"
            "05"
            "0C")); // 2 + 7 + 254 + 5 = 268 -> 12
    EXPECT_EQ(DiscoveryQuery(), hex("FF010102"));
}

TEST(DiscoveryDatagrams, ReplyGivesItsFieldsAsText)
{
    const auto r = ParseDiscoveryReply(test::discoveryReplyBytes(hex("C0A800F7"), kMac, 2, 14, "HDM-88"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ipText(), u"192.168.0.247"_s);
    EXPECT_EQ(r->macText(), u"00:1A:2B:3C:4D:5E"_s);
    EXPECT_EQ(r->versionText(), u"2.14"_s);
    EXPECT_EQ(r->name, u"HDM-88"_s);
}

TEST(DiscoveryDatagrams, ReplyChecksRejectWhatIsNotAReply)
{
    // discoveryReplyBytes makes all 36 bytes, header included, sum to zero modulo 256, and the
    // parser accepts only that length.
    const QByteArray good = test::discoveryReplyBytes(hex("0A000001"), kMac, 1, 0, "X");
    QByteArray wrongCommand = good;
    wrongCommand[2] = char(0x02);
    // Byte 2 went up by one, so the last byte goes down by one to keep the total unchanged; only
    // the command check can reject this case.
    wrongCommand[35] = char(quint8(good.at(35)) - 1); // still sums to 0
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "bad checksum", test::discoveryReplyBytes(hex("0A000001"), kMac, 1, 0, "X", true) },
        { "one byte short", good.left(35) },
        { "one byte long", good + '\0' },
        { "wrong command", wrongCommand },
        { "query", DiscoveryQuery() },
    };
    for (const auto &c : cases)
        EXPECT_FALSE(ParseDiscoveryReply(c.bytes)) << c.name;
    EXPECT_TRUE(ParseDiscoveryReply(good));
}

TEST(DiscoveryDatagrams, FullLengthNameAndZeroFirstOctet)
{
    const auto r
        = ParseDiscoveryReply(test::discoveryReplyBytes(hex("00010203"), kMac, 0, 9, "ABCDEFGHIJKLMNOP"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, u"ABCDEFGHIJKLMNOP"_s);
    // Shown as 1.x.x.x, but the raw bytes stay the device's identity.
    EXPECT_EQ(r->ipText(), u"1.1.2.3"_s);
    EXPECT_EQ(r->ip, (Ipv4Bytes { 0, 1, 2, 3 }));
}

TEST(DiscoveryDatagrams, ReadAndRestartRequests)
{
    const ModuleCredentials c { "adm", "pass1" };
    // The body holds two leading bytes, the MAC, then user and password each zero-padded to six
    // bytes; the FF header and the checksum bring it to 22 bytes.
    const QByteArray body = hex("13"
                                "03")
        + kMac + QByteArray("adm\0\0\0", 6) + QByteArray("pass1\0", 6);
    int sum = 0;
    for (const char b : body)
        sum += quint8(b);
    EXPECT_EQ(IpReadRequest(kMac, c), hex("FF") + body + char(sum & 0xFF));
    EXPECT_EQ(IpReadRequest(kMac, c).size(), 22);

    QByteArray restart = body;
    // The restart differs from the read only in its second body byte, 3 becoming 4, so its
    // checksum is one higher.
    restart[1] = char(4);
    EXPECT_EQ(IpRestartRequest(kMac, c), hex("FF") + restart + char((sum + 1) & 0xFF));
}

TEST(DiscoveryDatagrams, WriteRequestByteByByte)
{
    IpParameters v;
    v.dhcp = false;
    v.ip = { 192, 168, 1, 20 };
    v.gateway = { 192, 168, 1, 1 };
    v.mask = { 255, 255, 255, 0 };
    v.nameBlock = QByteArray("\x01name\0\xC0\xFF\0\0\0\0\0\0\0\x7F", 16);
    // A default ModuleCredentials fills both fields with admin, as the checks at offsets 9 and 15
    // show.
    const ModuleCredentials c;
    const QByteArray d = IpWriteRequest(kMac, c, v);
    // Layout checked below: header and two command bytes, MAC, user and password, nine bytes as
    // given, then ip, gateway and mask. After them come the raw name block, both credentials
    // again, four bytes, the MAC again, eight zeros and the checksum.
    ASSERT_EQ(d.size(), 89);
    EXPECT_EQ(d.left(3), hex("FF5605"));
    EXPECT_EQ(d.mid(3, 6), kMac);
    EXPECT_EQ(d.mid(9, 6), QByteArray("admin\0", 6));
    EXPECT_EQ(d.mid(15, 6), QByteArray("admin\0", 6));
    EXPECT_EQ(d.mid(21, 9),
        hex("04780380201950"
            "0002"));
    EXPECT_EQ(d.mid(30, 4), hex("1401A8C0")); // 20, 1, 168, 192
    EXPECT_EQ(d.mid(34, 4), hex("0101A8C0"));
    EXPECT_EQ(d.mid(38, 4), hex("00FFFFFF"));
    EXPECT_EQ(d.mid(42, 16), v.nameBlock); // raw, zero bytes and all
    EXPECT_EQ(d.mid(58, 12), QByteArray("admin\0admin\0", 12));
    EXPECT_EQ(d.mid(70, 4), hex("02010000"));
    EXPECT_EQ(d.mid(74, 6), kMac);
    EXPECT_EQ(d.mid(80, 8), QByteArray(8, '\0'));
    int sum = 0;
    // The checksum covers bytes 1 to 87 and leaves out the FF header.
    for (int i = 1; i < 88; ++i)
        sum += quint8(d.at(i));
    EXPECT_EQ(quint8(d.at(88)), sum & 0xFF);

    // DHCP: byte 24 is 0 and the last addresses are still carried.
    v.dhcp = true;
    const QByteArray dhcp = IpWriteRequest(kMac, c, v);
    EXPECT_EQ(quint8(dhcp.at(24)), 0);
    EXPECT_EQ(dhcp.mid(30, 12), d.mid(30, 12));
}

TEST(DiscoveryDatagrams, ParameterReplyMatchesMacAndIp)
{
    const QByteArray block("dev-name\0\0\0\0\0\0\0\x01", 16);
    const QByteArray reply
        = test::parameterReplyBytes(false, hex("C0A80114"), hex("00000000"), hex("FFFFFF00"), block, kMac);
    const Ipv4Bytes ip { 192, 168, 1, 20 };
    // The expected MAC and IP are passed in, and a reply carrying others yields nothing; the
    // builder stores the IP last octet first at offset 9, so this also checks the byte order.
    const auto p = ParseParameterReply(reply, kMac, ip);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->dhcp);
    EXPECT_EQ(p->gateway, (Ipv4Bytes { 0, 0, 0, 0 }));
    EXPECT_EQ(p->mask, (Ipv4Bytes { 255, 255, 255, 0 }));
    EXPECT_EQ(p->nameBlock, block);

    EXPECT_TRUE(ParseParameterReply(
        test::parameterReplyBytes(true, hex("C0A80114"), hex("00000000"), hex("FFFFFF00"), block, kMac), kMac,
        ip)
                    ->dhcp);
    EXPECT_FALSE(ParseParameterReply(reply, hex("001A2B3C4D5F"), ip)) << "another device";
    EXPECT_FALSE(ParseParameterReply(reply, kMac, { 192, 168, 1, 21 })) << "another address";
    // A parameter reply must have all 130 bytes.
    EXPECT_FALSE(ParseParameterReply(reply.left(129), kMac, ip)) << "short";
}

TEST(DiscoveryDatagrams, AddressTexts)
{
    EXPECT_EQ(ParseIpv4(u"10.0.0.255"_s), (Ipv4Bytes { 10, 0, 0, 255 }));
    // Rejected: three parts, an octet over 255, an empty part, a negative part, and non-digits.
    for (const QString &bad : { u"10.0.0"_s, u"10.0.0.256"_s, u"10.0..1"_s, u"10.0.0.-1"_s, u"a.b.c.d"_s })
        EXPECT_FALSE(ParseIpv4(bad)) << bad.toStdString();
    // Hex digits are accepted in either case, and the result is the six raw bytes.
    EXPECT_EQ(ParseMac(u"00:1a:2B:3C:4D:5E"_s), kMac);
    // Rejected: five groups, a non-hex digit, and a group of three digits.
    for (const QString &bad : { u"00:1A:2B:3C:4D"_s, u"00:1A:2B:3C:4D:5G"_s, u"00:1A:2B:3C:4D:100"_s })
        EXPECT_FALSE(ParseMac(bad)) << bad.toStdString();
}

TEST(DiscoveryDatagrams, StaticParameterChecks)
{
    const struct
    {
        Ipv4Bytes ip, mask, gateway;
        IpCheck expected;
    } cases[] = {
        { { 192, 168, 1, 20 }, { 255, 255, 255, 0 }, { 192, 168, 1, 1 }, IpCheck::Ok },
        { { 192, 168, 1, 20 }, { 255, 255, 255, 0 }, { 0, 0, 0, 0 }, IpCheck::Ok }, // no gateway
        { { 192, 168, 1, 20 }, { 255, 0, 255, 0 }, { 0, 0, 0, 0 }, IpCheck::BadMask },
        { { 192, 168, 1, 20 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, IpCheck::BadMask },
        { { 192, 168, 1, 0 }, { 255, 255, 255, 0 }, { 0, 0, 0, 0 }, IpCheck::HostIsNetwork },
        { { 192, 168, 1, 255 }, { 255, 255, 255, 0 }, { 0, 0, 0, 0 }, IpCheck::HostIsBroadcast },
        { { 0, 168, 1, 20 }, { 255, 255, 255, 0 }, { 0, 0, 0, 0 }, IpCheck::BadAddress },
        { { 192, 168, 1, 20 }, { 255, 255, 255, 0 }, { 192, 168, 2, 1 }, IpCheck::BadGateway },
    };
    for (const auto &c : cases) {
        IpParameters v;
        v.ip = c.ip;
        v.mask = c.mask;
        v.gateway = c.gateway;
        EXPECT_EQ(CheckStaticParameters(v), c.expected)
            << Ipv4Text(c.ip).toStdString() << " " << Ipv4Text(c.mask).toStdString();
    }
}

TEST(DiscoveryDatagrams, CredentialFields)
{
    // A user must be non-empty and contain no space; six characters already fail, leaving room for
    // the zero that ends each six-byte field.
    EXPECT_TRUE((ModuleCredentials { "a", "12345" }.isValid()));
    EXPECT_FALSE((ModuleCredentials { "", "x" }.isValid()));
    EXPECT_FALSE((ModuleCredentials { "123456", "x" }.isValid()));
    EXPECT_FALSE((ModuleCredentials { "a b", "x" }.isValid()));
}

} // namespace
} // namespace qk
