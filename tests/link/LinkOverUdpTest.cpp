#include "RealLinkRig.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

// The gateway end sits on 127.0.0.2, so that it and the link can both use the same port.
struct UdpRig : RealLinkRig
{
    UdpRig()
    {
        // Binding to port 0 and then reading localPort gives a free port, which the link also uses
        // for its own socket on the other address.
        peer.bind(QHostAddress(u"127.0.0.2"_s), 0);
        LinkParameters &p = link.parameters();
        p.LinkKind = u"udp"_s;
        p.HostAddress = u"127.0.0.2"_s;
        p.HostPort = peer.localPort();
    }

    QList<QNetworkDatagram> receiveAtPeer(int count)
    {
        QList<QNetworkDatagram> datagrams;
        // Drains every pending datagram on each poll and stops once count have arrived or
        // waitUntil gives up, so the caller must check the size.
        waitUntil([&] {
            while (peer.hasPendingDatagrams())
                datagrams.append(peer.receiveDatagram());
            return datagrams.size() >= count;
        });
        return datagrams;
    }

    QUdpSocket peer;
};

} // namespace

TEST(LinkOverUdp, OneDatagramPerCommandAndRepliesFromThePeerOnly)
{
    UdpRig rig;
    ASSERT_EQ(rig.peer.state(), QAbstractSocket::BoundState);
    rig.sender.SendCommands(u"GET SYS SIZE|GET SYS IP"_s);
    ASSERT_TRUE(rig.link.parameters().LinkOpen) << rig.link.exchangeLine().toStdString();
    const QList<QNetworkDatagram> datagrams = rig.receiveAtPeer(2);
    ASSERT_EQ(datagrams.size(), 2);
    EXPECT_EQ(datagrams.at(0).data(), QByteArray("GET SYS SIZE!\r"));
    EXPECT_EQ(datagrams.at(1).data(), QByteArray("GET SYS IP!\r"));
    // The link sends from the gateway's port.
    EXPECT_EQ(datagrams.at(0).senderPort(), rig.peer.localPort());

    // Someone else writing to the link's port is not heard.
    QUdpSocket stranger;
    stranger.bind(QHostAddress(u"127.0.0.3"_s), 0);
    // The stranger's datagram is sent first, so if the link accepted it, it would be the first
    // text in the sink.
    stranger.writeDatagram("SYS SIZE 1 1!\r", datagrams.at(0).senderAddress(), datagrams.at(0).senderPort());
    rig.peer.writeDatagram("SYS SIZE 8 8!\r", datagrams.at(0).senderAddress(), datagrams.at(0).senderPort());
    ASSERT_TRUE(waitUntil([&] { return !rig.sink.texts.isEmpty(); }));
    // Waits a little after the first text so that a late stranger's datagram would still show up
    // before the comparison.
    rig.wait.sleep(50);
    EXPECT_EQ(rig.sink.texts, QStringList { u"SYS SIZE 8 8!\r"_s });
}

TEST(LinkOverUdp, APortTakenByAnotherSocketShowsTheBindError)
{
    UdpRig rig;
    QUdpSocket owner;
    // DontShareAddress on AnyIPv4 blocks any other bind to that port, including the link's bind on
    // 127.0.0.2.
    ASSERT_TRUE(owner.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    rig.link.parameters().HostPort = owner.localPort();
    rig.link.OpenLink();
    EXPECT_FALSE(rig.link.parameters().LinkOpen);
    EXPECT_EQ(rig.link.parameters().LinkStatus, 2);
    EXPECT_TRUE(rig.link.exchangeLine().startsWith(u"UDP/IP: "_s)) << rig.link.exchangeLine().toStdString();
    // The message must be longer than the 8-character prefix, so it carries the socket's own error
    // text.
    EXPECT_GT(rig.link.exchangeLine().size(), 8);
}
