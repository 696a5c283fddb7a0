/*
 * Runs IpSetup against a FakeModule that answers on a fake datagram socket: reading a module's IP
 * parameters by MAC, writing new ones, restarting and confirming. A read sends the discovery
 * query, then a read request from the adapter that heard the module. A write sends the 89-byte
 * request, waits kBeforeRestartTicks, sends a restart and reads again. The fake applies a stored
 * write only on restart, so that last read tells Applied from NotApplied.
 */
#include "discovery/IpSetup.h"
#include "ModuleDatagrams.h"
#include "support/FakeDatagramSocket.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const QByteArray kMac = QByteArray::fromHex("02514B000001");
const QByteArray kBlock("name-block\0\0\0\0\0\xAA", 16);

// A module on the fake socket: answers discovery, reads, and applies a write at restart,
// unless it refuses the credentials.
struct FakeModule
{
    bool dhcp = false;
    QByteArray ip = QByteArray::fromHex("C0A80A05");
    QByteArray gateway = QByteArray::fromHex("00000000");
    QByteArray mask = QByteArray::fromHex("FFFFFF00");
    QByteArray pending;
    bool acceptsWrites = true;
    bool silent = false;
    bool answersReads = true;
    int reads = 0;

    // Datagrams are told apart by size and command byte: 22 bytes with 3 is a read, 22 bytes with
    // 4 a restart, and 89 bytes a write.
    QList<QByteArray> answer(const test::FakeDatagramSocket::Sent &s)
    {
        if (silent)
            return {};
        const QByteArray &d = s.bytes;
        if (d == DiscoveryQuery())
            return { test::discoveryReplyBytes(ip, kMac, 1, 0, "HDM-44") };
        if (d.size() == 22 && d.at(2) == 3 && answersReads) {
            ++reads;
            return { test::parameterReplyBytes(dhcp, ip, gateway, mask, kBlock, kMac) };
        }
        if (d.size() == 89 && acceptsWrites)
            pending = d;
        if (d.size() == 22 && d.at(2) == 4 && !pending.isEmpty()) {
            // Applies the stored write: byte 24 being zero means DHCP. Ip, gateway and mask are
            // read from offsets 30, 34 and 38 in reverse, because the write stores each address
            // last octet first.
            dhcp = pending.at(24) == 0;
            for (int i = 0; i < 4; ++i) {
                ip[i] = pending.at(33 - i);
                gateway[i] = pending.at(37 - i);
                mask[i] = pending.at(41 - i);
            }
            pending.clear();
        }
        return {};
    }
};

struct IpSetupFixture : ::testing::Test
{
    test::FakeDatagramSocket socket;
    test::FakeLocalAddressSource addresses;
    FakeModule module;
    // The last argument accepts only the model name HDM-44, which the fake module announces.
    IpSetup setup { socket, addresses, [](const QString &name) { return name == u"HDM-44"_s; } };

    IpSetupFixture()
    {
        addresses.addresses = { { QHostAddress(u"10.1.0.5"_s), 2 } };
        socket.responder = [this](const auto &s) { return module.answer(s); };
    }

    int run(int limit = 500)
    {
        int ticks = 0;
        while (setup.busy() && ticks < limit) {
            setup.tick();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(IpSetupFixture, ReadFindsTheModuleAndItsParameters)
{
    ASSERT_TRUE(setup.startRead(u"02:51:4B:00:00:01"_s));
    // A second start is refused while the first is still running.
    EXPECT_FALSE(setup.startRead(u"02:51:4B:00:00:01"_s)) << "busy";
    EXPECT_FALSE(setup.hasParameters());
    run();
    ASSERT_EQ(setup.state(), IpSetup::State::Read);
    EXPECT_TRUE(setup.hasParameters());
    EXPECT_EQ(setup.hostAddress(), u"10.1.0.5"_s);
    EXPECT_EQ(setup.parameters().mask, (Ipv4Bytes { 255, 255, 255, 0 }));
    EXPECT_EQ(setup.parameters().gateway, (Ipv4Bytes { 0, 0, 0, 0 }));
    EXPECT_EQ(setup.parameters().nameBlock, kBlock);
    const auto &read = socket.sent.constLast();
    EXPECT_EQ(read.bytes, IpReadRequest(kMac, ModuleCredentials {}));
    EXPECT_EQ(read.from, QHostAddress(u"10.1.0.5"_s));
    // The socket is released once the read finishes.
    EXPECT_FALSE(socket.bound);
}

TEST_F(IpSetupFixture, TimeOutsEndTheRead)
{
    module.silent = true;
    setup.startRead(u"02:51:4B:00:00:01"_s);
    EXPECT_LT(run(), 500);
    EXPECT_EQ(setup.state(), IpSetup::State::NoDevice);

    module.silent = false;
    module.answersReads = false;
    setup.startRead(u"02:51:4B:00:00:01"_s);
    EXPECT_LT(run(), 500);
    EXPECT_EQ(setup.state(), IpSetup::State::NoParameters);
    EXPECT_FALSE(setup.hasParameters());
    // Nothing read, nothing written.
    const int sent = int(socket.sent.size());
    // Without read parameters, a write is refused before anything is sent.
    EXPECT_FALSE(setup.startWrite(IpParameters {}));
    EXPECT_EQ(setup.state(), IpSetup::State::Refused);
    EXPECT_EQ(socket.sent.size(), sent);
}

TEST_F(IpSetupFixture, StaticWriteRestartsAndConfirms)
{
    setup.startRead(u"02:51:4B:00:00:01"_s);
    run();
    IpParameters v;
    v.ip = { 192, 168, 10, 20 };
    v.mask = { 255, 255, 0, 0 };
    v.gateway = { 0, 0, 0, 0 };
    ASSERT_TRUE(setup.startWrite(v));
    ASSERT_EQ(socket.sent.constLast().bytes.size(), 89);
    EXPECT_EQ(socket.sent.constLast().bytes.mid(42, 16), kBlock) << "the name block goes back as read";
    // The restart goes out once kBeforeRestartTicks ticks have passed, and the module applies the
    // write only then.
    for (int i = 0; i < IpSetup::kBeforeRestartTicks; ++i)
        setup.tick();
    EXPECT_EQ(socket.sent.constLast().bytes, IpRestartRequest(kMac, ModuleCredentials {}));
    const int readsBefore = module.reads;
    run();
    EXPECT_EQ(setup.state(), IpSetup::State::Applied);
    // Exactly one read after the restart, which confirms the new address.
    EXPECT_EQ(module.reads, readsBefore + 1);
    EXPECT_EQ(setup.deviceIp(), (Ipv4Bytes { 192, 168, 10, 20 }));
}

TEST_F(IpSetupFixture, IgnoredWriteIsReportedAsNotApplied)
{
    // The module drops the write, so the confirming read still returns the old static values.
    module.acceptsWrites = false;
    setup.startRead(u"02:51:4B:00:00:01"_s);
    run();
    IpParameters v = setup.parameters();
    v.dhcp = true;
    ASSERT_TRUE(setup.startWrite(v));
    run();
    EXPECT_EQ(setup.state(), IpSetup::State::NotApplied);
}

TEST_F(IpSetupFixture, RefusedValuesAreNotSent)
{
    setup.startRead(u"02:51:4B:00:00:01"_s);
    run();
    const int sent = int(socket.sent.size());
    IpParameters v;
    // A host part of all ones under a /24 mask fails the static checks, so startWrite refuses it
    // with a text and sends nothing.
    v.ip = { 192, 168, 10, 255 };
    v.mask = { 255, 255, 255, 0 };
    EXPECT_FALSE(setup.startWrite(v));
    EXPECT_EQ(setup.state(), IpSetup::State::Refused);
    EXPECT_FALSE(setup.refusal().isEmpty());
    EXPECT_EQ(socket.sent.size(), sent);
}

} // namespace
} // namespace qk
