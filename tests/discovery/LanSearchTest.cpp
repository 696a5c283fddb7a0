/*
 * Checks LanSearch, which binds a datagram socket and sends the discovery query once per local
 * adapter, or once to a given target. After each send it listens for kTicksPerPass ticks and
 * collects parsed replies together with the adapter address that heard them. The tests cover pass
 * order and timing, how replies are credited and de-duplicated, and a unicast target. They also
 * cover the states for no adapter and a busy port, a filter that ends the search early, and a pass
 * that ends with no replies.
 */
#include "discovery/LanSearch.h"
#include "ModuleDatagrams.h"
#include "support/FakeDatagramSocket.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const QByteArray kMacA = QByteArray::fromHex("02514B000001");
const QByteArray kMacB = QByteArray::fromHex("02514B000002");

QByteArray replyOf(const QByteArray &mac, const char *ipHex = "C0A80A05")
{
    return test::discoveryReplyBytes(QByteArray::fromHex(ipHex), mac, 1, 2, "HDM-44");
}

struct SearchFixture : ::testing::Test
{
    test::FakeDatagramSocket socket;
    test::FakeLocalAddressSource addresses;
    LanSearch search { socket, addresses };

    void runToEnd(int limit = 100)
    {
        // Stops after limit ticks, so a search that never ends fails the test instead of hanging.
        for (int i = 0; i < limit && search.busy(); ++i)
            search.tick();
    }
};

TEST_F(SearchFixture, BroadcastSendsOnePassPerInterfaceAndCreditsReplies)
{
    addresses.addresses = { { QHostAddress(u"10.1.0.5"_s), 2 }, { QHostAddress(u"192.168.7.9"_s), 3 } };
    // A default endpoint broadcasts and binds local port 1901.
    ASSERT_TRUE(search.start(DiscoveryEndpoint {}));
    EXPECT_TRUE(socket.bound);
    EXPECT_EQ(socket.boundPort, 1901);

    // Pass 1: the device answers twice; pass 2: it answers again through the other adapter.
    search.tick();
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0].bytes, DiscoveryQuery());
    EXPECT_EQ(socket.sent[0].to, QHostAddress(QHostAddress::Broadcast));
    EXPECT_EQ(socket.sent[0].from, QHostAddress(u"10.1.0.5"_s));
    EXPECT_EQ(socket.sent[0].interfaceIndex, 2);
    // Progress shows the adapter address and the pass number.
    EXPECT_EQ(search.progressText(), u"10.1.0.5 - 1"_s);
    // Two identical replies in one pass give a single found entry.
    socket.arrive(replyOf(kMacA));
    socket.arrive(replyOf(kMacA));
    for (int i = 0; i < LanSearch::kTicksPerPass; ++i)
        search.tick();
    ASSERT_EQ(socket.sent.size(), 1) << "ten ticks of listening per pass";
    // The tick after the listening window starts pass 2 from the second adapter.
    search.tick();
    ASSERT_EQ(socket.sent.size(), 2);
    EXPECT_EQ(socket.sent[1].from, QHostAddress(u"192.168.7.9"_s));
    socket.arrive(replyOf(kMacA));
    socket.arrive(replyOf(kMacB, "C0A80A06"));
    runToEnd();

    EXPECT_EQ(search.state(), LanSearch::State::Done);
    EXPECT_FALSE(socket.bound);
    // Device A heard through a second adapter is a separate entry, so A, A again and B make three.
    ASSERT_EQ(search.found().size(), 3);
    EXPECT_EQ(search.found()[0].hostAddress, u"10.1.0.5"_s);
    EXPECT_EQ(search.found()[1].hostAddress, u"192.168.7.9"_s);
    EXPECT_EQ(search.found()[2].reply.macText(), u"02:51:4B:00:00:02"_s);
}

TEST_F(SearchFixture, UnicastTargetGetsOnePassFromItsRoute)
{
    addresses.addresses = { { QHostAddress(u"10.1.0.5"_s), 2 } };
    DiscoveryEndpoint e;
    e.target = QHostAddress(u"127.0.0.2"_s);
    e.targetPort = 31901;
    e.localPort = 0;
    search.start(e);
    search.tick();
    ASSERT_EQ(socket.sent.size(), 1);
    EXPECT_EQ(socket.sent[0].to, e.target);
    EXPECT_EQ(socket.sent[0].port, 31901);
    // With a target set, the query carries no source address and only one pass runs; the reply is
    // credited to 127.0.0.1.
    EXPECT_TRUE(socket.sent[0].from.isNull());
    socket.arrive(replyOf(kMacA));
    runToEnd();
    ASSERT_EQ(search.found().size(), 1);
    EXPECT_EQ(search.found()[0].hostAddress, u"127.0.0.1"_s);
    EXPECT_EQ(socket.sent.size(), 1);
}

TEST_F(SearchFixture, NoAdapterAndPortInUseAreReportedNotEmpty)
{
    search.start(DiscoveryEndpoint {});
    EXPECT_EQ(search.state(), LanSearch::State::NoAdapter);
    EXPECT_TRUE(socket.sent.isEmpty());

    addresses.addresses = { { QHostAddress(u"10.1.0.5"_s), 2 } };
    socket.refuseBind = true;
    search.start(DiscoveryEndpoint {});
    EXPECT_EQ(search.state(), LanSearch::State::PortInUse);
    EXPECT_FALSE(search.errorText().isEmpty());
    EXPECT_TRUE(socket.sent.isEmpty());
}

TEST_F(SearchFixture, BusySearchRefusesAStartAndFilteredStopsWhenFound)
{
    addresses.addresses = { { QHostAddress(u"10.1.0.5"_s), 2 }, { QHostAddress(u"10.2.0.5"_s), 3 } };
    ASSERT_TRUE(search.start(
        DiscoveryEndpoint {}, [](const DiscoveryReply &r) { return r.mac == kMacB; }, true));
    EXPECT_FALSE(search.start(DiscoveryEndpoint {}));
    search.tick();
    socket.arrive(replyOf(kMacA));
    socket.arrive(QByteArray(130, '\0')); // not a discovery reply: kept for the caller
    search.tick();
    EXPECT_TRUE(search.busy());
    EXPECT_TRUE(search.found().isEmpty());
    // takeOther hands over the datagrams that were not discovery replies.
    EXPECT_EQ(search.takeOther().size(), 1);
    socket.arrive(replyOf(kMacB));
    // With stop-when-found set, the first reply that passes the filter ends the search at once.
    search.tick();
    EXPECT_EQ(search.state(), LanSearch::State::Done);
    ASSERT_EQ(search.found().size(), 1);
    EXPECT_EQ(socket.sent.size(), 1) << "the second adapter is not asked";
}

TEST_F(SearchFixture, EveryPassEnds)
{
    addresses.addresses = { { QHostAddress(u"10.1.0.5"_s), 2 } };
    search.start(DiscoveryEndpoint {});
    int ticks = 0;
    while (search.busy() && ticks < 1000) {
        search.tick();
        ++ticks;
    }
    // One tick sends and kTicksPerPass ticks listen; with one adapter and no reply the search ends
    // there.
    EXPECT_EQ(ticks, 1 + LanSearch::kTicksPerPass);
    EXPECT_TRUE(search.found().isEmpty());
}

} // namespace
} // namespace qk
