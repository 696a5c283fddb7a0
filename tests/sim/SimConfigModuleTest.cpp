/*
 * Runs the simulated configuration module behind a UDP server on a loopback port and checks its
 * replies byte for byte against frames built here. request() frames a command with its checksum,
 * writePayload() builds the write command's payload, and next() waits for one reply. A write is
 * held as pending until a separate command applies it, so the tests send write, then apply, then
 * read or discover. The last test calls the module's handle() directly, with no sockets.
 */
#include "SimConfigServer.h"
#include "SimTestModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace qk;

namespace {

// The MAC the simulated module reports in discovery and answers to.
const QByteArray kMac = QByteArray::fromHex("02514B000001");
// User and password, each ending in a zero byte; the explicit length 12 keeps the embedded zeros.
const QByteArray kCredentials = QByteArray("admin\0admin\0", 12);

// Frame of a request: FF, count of bytes after byte 2, command, payload, sum of bytes 1.. mod 256.
QByteArray request(quint8 command, const QByteArray &payload)
{
    // Example: discovery is FF 01 01 02, a count of 1 for the bare command 01 and a sum of 01 + 01
    // = 02. The count fits in one byte, so a payload must stay under 255 bytes.
    QByteArray d;
    d.append(char(0xFF)).append(char(payload.size() + 1)).append(char(command)).append(payload);
    int sum = 0;
    for (qsizetype i = 1; i < d.size(); ++i)
        sum += quint8(d.at(i));
    return d.append(char(sum & 0xFF));
}

QByteArray writePayload(quint8 mode, const QByteArray &mac, const QByteArray &credentials)
{
    // Laid out as MAC, credentials, a settings block whose mode byte lands at frame byte 24,
    // addresses stored last number first, a 16-byte name, the credentials again, then the MAC and
    // padding. Payload 85 bytes plus three header bytes and the checksum gives 89.
    QByteArray p = mac + credentials;
    p += QByteArray::fromHex("047803") + char(mode) + QByteArray::fromHex("2019500002");
    p += QByteArray::fromHex("1401A8C0"); // 192.168.1.20, last number first
    p += QByteArray::fromHex("FE01A8C0"); // gateway 192.168.1.254
    p += QByteArray::fromHex("00FFFFFF"); // mask 255.255.255.0
    p += QByteArray("Room 12").leftJustified(16, '\0');
    p += credentials + QByteArray::fromHex("02010000") + mac + QByteArray(8, '\0');
    return p;
}

class ConfigModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.factoryName = QStringLiteral("HDM-88MV");
        state.versionMajor = 2;
        state.versionMinor = 14;
        state.network.ip = QStringLiteral("192.168.0.247");
        state.network.mask = QStringLiteral("255.255.0.0");
        state.network.gateway = QStringLiteral("192.168.0.1");
        state.network.nameBlock = QByteArray("Hall A").leftJustified(16, '\0');
        // Port 0 lets the system pick a free port, for the server here and for the client below.
        server = std::make_unique<SimConfigServer>(state, SimModuleOptions {}, 0);
        QString error;
        ASSERT_TRUE(server->bind(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    }

    void send(const QByteArray &datagram)
    {
        client.writeDatagram(datagram, QHostAddress::LocalHost, server->port());
    }

    // The next datagram that arrives, empty after two seconds without one.
    QByteArray next()
    {
        // Events are processed in 10 ms slices so the server, on the same thread, can read the
        // request and answer.
        QDeadlineTimer deadline(2000);
        while (!client.hasPendingDatagrams() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return client.hasPendingDatagrams() ? client.receiveDatagram().data() : QByteArray();
    }

    SimState state;
    std::unique_ptr<SimConfigServer> server;
    QUdpSocket client;
};

} // namespace

TEST_F(ConfigModuleTest, DiscoveryReplyIsExact)
{
    send(QByteArray::fromHex("FF010102"));
    const QByteArray expected = QByteArray::fromHex("FF24010000" // header, two unused bytes
                                                    "C0A800F7" // 192.168.0.247
                                                    "02514B000001" // MAC
                                                    "020E0000" // version 2.14, two unused bytes
                                                    "48444D2D38384D560000000000000000" // HDM-88MV
                                                    "B5"); // all 36 bytes sum to 0 mod 256
    EXPECT_EQ(next().toHex(), expected.toHex());
}

TEST_F(ConfigModuleTest, ParameterReplyIsExact)
{
    send(request(3, kMac + kCredentials));
    // Starts from 130 zero bytes and fills only the known fields. Offsets 0 to 8 repeat the write
    // payload's layout after its MAC and credentials, with 0x80 (128) in the mode position, as in
    // writePayload(128, ...).
    QByteArray expected(130, '\0');
    expected.replace(0, 9,
        QByteArray::fromHex("0478038020195000"
                            "02"));
    // The address, gateway and mask follow, each stored last number first.
    expected.replace(9, 12,
        QByteArray::fromHex("F700A8C0"
                            "0100A8C0"
                            "0000FFFF"));
    expected.replace(21, 16, QByteArray("Hall A").leftJustified(16, '\0'));
    expected.replace(49, 2, QByteArray::fromHex("0201"));
    expected.replace(53, 6, kMac);
    EXPECT_EQ(next().toHex(), expected.toHex());
}

TEST_F(ConfigModuleTest, WriteTakesEffectAtRestart)
{
    // Command 5 stores the new settings as pending; discovery still reports the old address at
    // bytes 5 to 8 until command 4 applies them.
    send(request(5, writePayload(128, kMac, kCredentials)));
    ASSERT_EQ(request(5, writePayload(128, kMac, kCredentials)).size(), 89);
    // Until the module restarts it keeps its old address.
    send(QByteArray::fromHex("FF010102"));
    EXPECT_EQ(next().mid(5, 4).toHex(), QByteArray("c0a800f7"));
    EXPECT_TRUE(server->module().hasPendingWrite());

    // Command 4 applies the pending write. The discovery reply and the state now carry the new
    // address, gateway, mask and name, and DHCP is off for mode 128.
    send(request(4, kMac + kCredentials));
    send(QByteArray::fromHex("FF010102"));
    EXPECT_EQ(next().mid(5, 4).toHex(), QByteArray("c0a80114"));
    EXPECT_EQ(state.network.ip, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(state.network.gateway, QStringLiteral("192.168.1.254"));
    EXPECT_EQ(state.network.mask, QStringLiteral("255.255.255.0"));
    EXPECT_FALSE(state.network.dhcp);

    send(request(3, kMac + kCredentials));
    const QByteArray params = next();
    ASSERT_EQ(params.size(), 130);
    EXPECT_EQ(params.mid(9, 12).toHex(), QByteArray("1401a8c0fe01a8c000ffffff"));
    EXPECT_EQ(params.mid(21, 16), QByteArray("Room 12").leftJustified(16, '\0'));

    // DHCP: byte 24 of the request is 0, the addresses travel all the same.
    send(request(5, writePayload(0, kMac, kCredentials)));
    send(request(4, kMac + kCredentials));
    send(request(3, kMac + kCredentials));
    // Byte 3 of the parameter reply is the mode byte, 0 after the DHCP write.
    EXPECT_EQ(quint8(next().at(3)), 0);
    EXPECT_TRUE(state.network.dhcp);
}

TEST_F(ConfigModuleTest, IgnoresRequestsForOthersAndDamagedOnes)
{
    const QByteArray otherMac = QByteArray::fromHex("02514B000002");
    const QByteArray wrongPassword = QByteArray("admin\0admim\0", 12);
    QByteArray badChecksum = request(3, kMac + kCredentials);
    // Byte 21 is this frame's checksum, the last of 22 bytes, so bumping it leaves the content
    // intact.
    badChecksum[21] = char(badChecksum.at(21) + 1);
    QByteArray wrongWriteCredentials = request(5, writePayload(128, kMac, kCredentials));
    // Frame bytes 58 to 63 start the second copy of the credentials. The checksum in byte 88 is
    // then recomputed, so only the credentials are wrong.
    wrongWriteCredentials.replace(58, 6, QByteArray("guest\0", 6));
    wrongWriteCredentials[88] = 0;
    int sum = 0;
    for (int i = 1; i < 88; ++i)
        sum += quint8(wrongWriteCredentials.at(i));
    wrongWriteCredentials[88] = char(sum & 0xFF);

    // Each frame is wrong in one way: MAC, password, case of the user name, checksum, length,
    // discovery checksum, the write's MAC or either credentials copy, the apply's MAC, or an
    // unknown command.
    const QList<QByteArray> ignored = {
        request(3, otherMac + kCredentials),
        request(3, kMac + wrongPassword),
        request(3, kMac + QByteArray("Admin\0admin\0", 12)),
        badChecksum,
        request(3, kMac + kCredentials + QByteArray(1, '\0')), // wrong length
        QByteArray::fromHex("FF010103"),
        request(5, writePayload(128, otherMac, kCredentials)),
        request(5, writePayload(128, kMac, wrongPassword)),
        wrongWriteCredentials,
        request(4, otherMac + kCredentials),
        request(9, kMac + kCredentials),
    };
    for (const QByteArray &d : ignored)
        send(d);
    // Datagrams on loopback keep their order: the discovery reply must be the
    // first thing that comes back.
    send(QByteArray::fromHex("FF010102"));
    const QByteArray reply = next();
    EXPECT_EQ(reply.size(), 36);
    EXPECT_EQ(reply.mid(5, 4).toHex(), QByteArray("c0a800f7"));
    // None of them left a pending write or changed the address.
    EXPECT_FALSE(server->module().hasPendingWrite());
    EXPECT_EQ(state.network.ip, QStringLiteral("192.168.0.247"));
}

TEST(SimConfigModule, NameOfSixteenCharactersFillsTheField)
{
    SimState state;
    // Eighteen characters: only the first 16 fit the name field at bytes 19 to 34, with no zero
    // after them.
    state.factoryName = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    SimConfigModule module(state, {});
    const QByteArray reply = module.handle(QByteArray::fromHex("FF010102"));
    ASSERT_EQ(reply.size(), 36);
    EXPECT_EQ(reply.mid(19, 16), QByteArray("ABCDEFGHIJKLMNOP"));
    // The reply's checksum makes all 36 bytes sum to 0 mod 256, unlike a request's, which equals
    // the sum of the bytes from byte 1.
    int sum = 0;
    for (const char b : reply)
        sum += quint8(b);
    EXPECT_EQ(sum % 256, 0);
}
