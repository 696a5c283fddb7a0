/*
 * Runs the real link over a pseudo-terminal. The rig opens a pty pair, maps port number 5 to the
 * terminal's path and sets the link to serial at 9600 baud. The link then opens the terminal by
 * number while the test plays the device on the master end. The tests cover a send and reply round
 * trip, a failing write after the master closes, and a hang-up noticed without any write, which
 * closes the link once and makes a later reopen fail.
 */
#include "RealLinkRig.h"

#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

// A pseudo-terminal pair: the link opens the terminal end through a port number; the test
// plays the device on the master end.
struct SerialRig : RealLinkRig
{
    static constexpr int kPort = 5;

    SerialRig()
    {
        char name[256] = {};
        int slave = -1;
        // On failure master stays -1, and each test stops at its ASSERT_GE.
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        ::close(slave);
        // Raw mode on the master, so CR and every other byte pass without line editing or
        // translation.
        termios raw {};
        tcgetattr(master, &raw);
        cfmakeraw(&raw);
        tcsetattr(master, TCSANOW, &raw);
        // Non-blocking, so the polling read in readAtMaster returns at once when no byte is
        // waiting.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        terminal = QString::fromLocal8Bit(name);
        ports.setExplicitPaths({ { kPort, terminal } });
        LinkParameters &p = link.parameters();
        p.LinkKind = u"com"_s;
        p.ComPort = kPort;
        p.ComBaud = u"9600"_s;
    }

    ~SerialRig() { closeMaster(); }

    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }

    // Polls through waitUntil, appending whatever each read returns, until at least size bytes
    // have arrived.
    QByteArray readAtMaster(qsizetype size)
    {
        QByteArray bytes;
        waitUntil([&] {
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                bytes.append(buffer, n);
            return bytes.size() >= size;
        });
        return bytes;
    }

    void writeAtMaster(const QByteArray &bytes)
    {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), bytes.size());
    }

    int master = -1;
    QString terminal;
};

} // namespace

TEST(LinkOverSerial, OpensThePortByNumberAndExchangesText)
{
    SerialRig rig;
    ASSERT_GE(rig.master, 0);
    // One call with a '|' between two commands writes two lines, each ending in "!\r", and opens
    // the link on demand.
    rig.sender.SendCommands(u"GET SYS SIZE|SET SYS DEVNAME Зал"_s);
    ASSERT_TRUE(rig.link.parameters().LinkOpen) << rig.link.exchangeLine().toStdString();
    // The three letters of the name travel as three bytes, one per character, and the same bytes
    // read back as the same text.
    const QByteArray expected = "GET SYS SIZE!\rSET SYS DEVNAME \xC7\xE0\xEB!\r";
    EXPECT_EQ(rig.readAtMaster(expected.size()), expected);

    rig.writeAtMaster("SYS DEVNAME \xC7\xE0\xEB!\r");
    ASSERT_TRUE(waitUntil([&] { return rig.received() == u"SYS DEVNAME Зал!\r"_s; }));
    EXPECT_EQ(rig.link.parameters().LinkStatus, 2);
}

TEST(LinkOverSerial, AWriteAfterThePeerVanishedFails)
{
    SerialRig rig;
    ASSERT_GE(rig.master, 0);
    rig.link.OpenLink();
    ASSERT_TRUE(rig.link.parameters().LinkOpen);
    rig.closeMaster();
    // Writing to the vanished peer fails at once, closes the link, sets status 3 and logs an
    // error.
    EXPECT_FALSE(rig.link.WriteLink(u"GET SYS SIZE!\r"_s));
    const LinkParameters &p = rig.link.parameters();
    EXPECT_EQ(p.LinkStatus, 3);
    EXPECT_FALSE(p.LinkOpen);
    EXPECT_FALSE(rig.link.exchangeLine().isEmpty());
    EXPECT_TRUE(rig.log().contains(u" error: "_s)) << rig.log().toStdString();
}

TEST(LinkOverSerial, AHangUpClosesTheLineOnceAndTheReopenReportsWhy)
{
    SerialRig rig;
    ASSERT_GE(rig.master, 0);
    rig.link.OpenLink();
    rig.closeMaster();
    const LinkParameters &p = rig.link.parameters();
    // No write is made here: the link notices the closed master on its own.
    ASSERT_TRUE(waitUntil([&] { return !p.LinkOpen; }));
    EXPECT_EQ(p.LinkStatus, 3);
    EXPECT_FALSE(rig.link.exchangeLine().isEmpty());
    EXPECT_EQ(rig.log().count(u" error: "_s), 1) << rig.log().toStdString();

    // The terminal is gone: the next send cannot reopen it.
    rig.sender.SendCommands(u"GET SYS FACTORYDEVNAME"_s, true);
    // The terminal path went away with the master, so reopening fails and the status stays 3, with
    // a COM: message.
    EXPECT_EQ(p.LinkStatus, 3);
    EXPECT_TRUE(rig.link.exchangeLine().startsWith(u"COM: "_s)) << rig.link.exchangeLine().toStdString();
}
