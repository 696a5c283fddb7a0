/*
 * Exercises the link against a real QTcpServer on the loopback interface, with the test playing
 * the device from the server's end of each accepted socket. TcpRig listens on a port the system
 * picks and points the link's parameters at it, so the server must listen before the link opens.
 * Each test then drives the link through CommandSender, OpenLink or WriteLink and checks several
 * things: the bytes framed with '!\r', replies split over two writes, a peer that closes, and a
 * refused connection. All waiting runs on the real event loop through waitUntil, which returns
 * false instead of hanging when nothing arrives.
 */
#include "RealLinkRig.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

struct TcpRig : RealLinkRig
{
    TcpRig()
    {
        // Port 0 lets the system choose a free port; the constructor reads it back with
        // serverPort(), so listen has to come before HostPort is set.
        server.listen(QHostAddress::LocalHost, 0);
        LinkParameters &p = link.parameters();
        p.LinkKind = u"tcp"_s;
        p.HostAddress = u"127.0.0.1"_s;
        p.HostPort = server.serverPort();
    }

    // The server's end of the next connection the link makes.
    std::unique_ptr<QTcpSocket> accept()
    {
        // Returns null when no connection arrives before waitUntil gives up, which the tests turn
        // into an assertion failure instead of a hang.
        if (!waitUntil([&] { return server.hasPendingConnections(); }))
            return nullptr;
        // The unique_ptr takes ownership of the pending socket, so it is deleted when the test
        // ends.
        return std::unique_ptr<QTcpSocket>(server.nextPendingConnection());
    }

    QTcpServer server;
};

QByteArray readUntil(QTcpSocket &socket, qsizetype size)
{
    QByteArray bytes;
    // Appends whatever has arrived on each poll, since TCP may deliver the framed commands in more
    // than one read; the result of waitUntil is ignored, so fewer than size bytes come back on a
    // timeout.
    waitUntil([&] {
        bytes += socket.readAll();
        return bytes.size() >= size;
    });
    return bytes;
}

} // namespace

TEST(LinkOverTcp, SendsFramedCommandsAndReceivesRepliesSplitAcrossReads)
{
    TcpRig rig;
    ASSERT_TRUE(rig.server.isListening());
    rig.sender.SendCommands(u"GET SYS SIZE|GET SYS VERSION"_s);
    EXPECT_TRUE(rig.link.parameters().LinkOpen);
    // The exchange line shows the commands joined with '| ', while the wire gets each command
    // followed by '!\r'.
    EXPECT_EQ(rig.link.exchangeLine(), u"GET SYS SIZE| GET SYS VERSION"_s);
    auto peer = rig.accept();
    ASSERT_TRUE(peer);
    const QByteArray expected = "GET SYS SIZE!\rGET SYS VERSION!\r";
    EXPECT_EQ(readUntil(*peer, expected.size()), expected);

    peer->write("SYS SIZE 8");
    peer->flush();
    // The first half must reach the sink on its own before the rest is written; together with the
    // final check for at least two texts, this shows the link does not hold text back until a
    // terminator arrives.
    ASSERT_TRUE(waitUntil([&] { return !rig.sink.texts.isEmpty(); }));
    peer->write(" 8!\r");
    peer->flush();
    ASSERT_TRUE(waitUntil([&] { return rig.received() == u"SYS SIZE 8 8!\r"_s; }));
    EXPECT_GE(rig.sink.texts.size(), 2);
}

TEST(LinkOverTcp, AServerThatClosesMakesTheNextWriteFailAndASendReconnects)
{
    TcpRig rig;
    rig.link.OpenLink();
    auto peer = rig.accept();
    ASSERT_TRUE(peer);
    peer->close();
    // The peer's close takes time to reach the link, so writes are retried until one fails.
    ASSERT_TRUE(waitUntil([&] { return !rig.link.WriteLink(u"GET SYS SIZE!\r"_s); }));
    const LinkParameters &p = rig.link.parameters();
    // Status 3 is the value IndicateLinkState shows as the red error state.
    EXPECT_EQ(p.LinkStatus, 3);
    EXPECT_FALSE(p.LinkOpen);
    EXPECT_FALSE(rig.link.exchangeLine().isEmpty());
    EXPECT_TRUE(rig.log().contains(u" error: "_s + rig.link.exchangeLine() + u"\r\n"_s))
        << rig.log().toStdString();

    rig.sender.SendCommands(u"GET SYS FACTORYDEVNAME"_s, true);
    auto again = rig.accept();
    ASSERT_TRUE(again);
    EXPECT_EQ(readUntil(*again, 24), QByteArray("GET SYS FACTORYDEVNAME!\r"));
    // After the reconnect the status is 2, the same value a fresh open gives in the other tests.
    EXPECT_EQ(p.LinkStatus, 2);
}

TEST(LinkOverTcp, ARefusedConnectionShowsTheSocketMessage)
{
    TcpRig rig;
    rig.server.close(); // nobody listens on that port any more
    rig.link.OpenLink();
    const LinkParameters &p = rig.link.parameters();
    EXPECT_FALSE(p.LinkOpen);
    // Unlike a failed serial open, which sets status 3, a TCP open that cannot connect leaves
    // status 2.
    EXPECT_EQ(p.LinkStatus, 2);
    EXPECT_EQ(rig.link.exchangeLine(), u"TCP/IP: Ошибка открытия сокета TCP (возможно, ресурс занят)"_s);

    // A send on it is dropped; the status stays for the supervision to judge.
    rig.sender.SendCommands(u"GET SYS SIZE"_s);
    EXPECT_FALSE(p.LinkOpen);
    // The dropped send reaches no socket, so no error line is written to the exchange log.
    EXPECT_FALSE(rig.log().contains(u"error: "_s));
}
