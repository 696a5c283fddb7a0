/*
 * Runs SimApp with its real listeners on loopback and talks to it through ordinary Qt sockets and
 * a pseudo-terminal, checking that replies reach the asking client and front-panel reports reach
 * every connected one. Ports are given as 0 and read back from SimApp after start(). The simulator
 * and the client sockets run on the test's thread, so every wait pumps the Qt event loop through
 * waitFor.
 */
#include "SimApp.h"
#include "SimTestModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace qk;

namespace {

SimOptions loopbackOptions()
{
    SimOptions o;
    // Port 0 lets the system pick a free port, read back later through tcpPort() and the like;
    // standard input is left unread.
    o.tcp = SimEndpoint { true, QHostAddress(QHostAddress::LocalHost), 0 };
    o.configUdp = SimEndpoint { true, QHostAddress(QHostAddress::LocalHost), 0 };
    o.readStdin = false;
    return o;
}

template<typename Ready> bool waitFor(Ready ready, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    // Pumps events in 5 ms slices; the final ready() call tells whether the condition held when
    // the deadline passed.
    while (!ready() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return ready();
}

QByteArray readUntil(QTcpSocket &socket, const QByteArray &end)
{
    QByteArray data;
    waitFor([&] {
        // readAll takes what has arrived so far; on timeout the partial data is returned and the
        // caller's comparison fails.
        data += socket.readAll();
        return data.endsWith(end);
    });
    return data;
}

} // namespace

TEST(SimLinks, TcpClientsGetRepliesAndFrontPanelChanges)
{
    SimApp sim(test::simTestModel(), loopbackOptions());
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    QTcpSocket a, b;
    a.connectToHost(QHostAddress::LocalHost, sim.tcpPort());
    b.connectToHost(QHostAddress::LocalHost, sim.tcpPort());
    ASSERT_TRUE(waitFor([&] {
        return a.state() == QAbstractSocket::ConnectedState && b.state() == QAbstractSocket::ConnectedState;
    }));
    a.write("GET SYS FACTORYDEVNAME!\r");
    EXPECT_EQ(readUntil(a, "!\r"), QByteArray("SYS FACTORYDEVNAME SIMT-16!\r"));

    // A client socket can count as connected before the simulator has taken it, so the panel
    // change waits until both clients are counted.
    ASSERT_TRUE(waitFor([&] { return sim.tcpClientCount() == 2; }));
    const SimFrontPanel::Result result = sim.panel(QStringLiteral("route 2 5,6"));
    EXPECT_EQ(result.unsolicited, QStringList { QStringLiteral("IN2 VIDEO OUT5,6") });
    EXPECT_EQ(readUntil(a, "!\r"), QByteArray("IN2 VIDEO OUT5,6!\r"));
    EXPECT_EQ(readUntil(b, "!\r"), QByteArray("IN2 VIDEO OUT5,6!\r"));

    // With automatic reports off the device keeps front-panel changes to itself.
    a.write("SET SYS AUTOREPORT OFF!\r");
    EXPECT_EQ(readUntil(a, "!\r"), QByteArray("SYS AUTOREPORT OFF!\r"));
    // If this change were still reported, the next read would start with an unsolicited IN STATE
    // line and not match.
    sim.panel(QStringLiteral("signal 1 off"));
    a.write("GET IN1 STATE!\r");
    EXPECT_EQ(readUntil(a, "!\r"), QByteArray("IN1 STATE 0!\r"));
}

TEST(SimLinks, UdpRepliesGoToTheSender)
{
    SimOptions o = loopbackOptions();
    o.udp = SimEndpoint { true, QHostAddress(QHostAddress::LocalHost), 0 };
    SimApp sim(test::simTestModel(), o);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    QUdpSocket client;
    // The client binds first so replies, and after its datagram the later front-panel report too,
    // come back to a known address.
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    client.writeDatagram("GET OUT LRAUDIO!\r", QHostAddress::LocalHost, sim.udpPort());
    ASSERT_TRUE(waitFor([&] { return client.hasPendingDatagrams(); }));
    EXPECT_EQ(client.receiveDatagram().data(), QByteArray("OUT LRAUDIO IN1!\r"));
    sim.panel(QStringLiteral("display 4 on"));
    ASSERT_TRUE(waitFor([&] { return client.hasPendingDatagrams(); }));
    EXPECT_EQ(client.receiveDatagram().data(), QByteArray("OUT STATE 1 1 1 1 1 1 1 0 1 1 1 0 1 1 1 0!\r"));
}

TEST(SimLinks, PseudoTerminalBehavesLikeASerialLine)
{
    QTemporaryDir dir;
    SimOptions o = loopbackOptions();
    o.pty = true;
    o.ptyLink = dir.filePath(QStringLiteral("ttySIM"));
    SimApp sim(test::simTestModel(), o);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    ASSERT_TRUE(sim.ptyPath().startsWith(QStringLiteral("/dev/")));
    EXPECT_EQ(QFileInfo(o.ptyLink).symLinkTarget(), sim.ptyPath());

    // O_NOCTTY keeps the terminal from becoming the process's controlling terminal, and O_NONBLOCK
    // makes read return at once, so waitFor's loop keeps pumping events.
    const int fd = ::open(o.ptyLink.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios tio {};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    ASSERT_EQ(::write(fd, "GET SYS SIZE!\r", 14), 14);
    QByteArray data;
    waitFor([&] {
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            data.append(buffer, n);
        return data.endsWith("!\r");
    });
    ::close(fd);
    EXPECT_EQ(data, QByteArray("SYS SIZE 8 16!\r"));
}

TEST(SimLinks, PortInUseIsReported)
{
    SimApp first(test::simTestModel(), loopbackOptions());
    QString error;
    ASSERT_TRUE(first.start(&error));
    SimOptions o = loopbackOptions();
    // Asks for the port the first simulator already holds.
    o.tcp.port = first.tcpPort();
    SimApp second(test::simTestModel(), o);
    EXPECT_FALSE(second.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot listen on TCP 127.0.0.1:%1").arg(first.tcpPort())))
        << error.toStdString();
    // After the failed start no port is reported.
    EXPECT_EQ(second.tcpPort(), 0);
}

TEST(SimLinks, ControlSocketTakesFrontPanelLines)
{
    SimOptions o = loopbackOptions();
    o.control = SimEndpoint { true, QHostAddress(QHostAddress::LocalHost), 0 };
    SimApp sim(test::simTestModel(), o);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    QTcpSocket control;
    control.connectToHost(QHostAddress::LocalHost, sim.controlPort());
    ASSERT_TRUE(waitFor([&] { return control.state() == QAbstractSocket::ConnectedState; }));
    // Front-panel lines end with a newline; the second names input 9, which the model lacks, so
    // the answer ends with the error and its help hint.
    control.write("recall 2\nroute 9 1\n");
    const QByteArray answer = readUntil(control, "help\n");
    EXPECT_TRUE(answer.startsWith("SYS ROUTE-MATRIX 3 4")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("error: bad arguments; type help\n")) << answer.toStdString();
}
