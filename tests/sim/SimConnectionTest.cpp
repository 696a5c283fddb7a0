/*
 * Drives SimConnection directly, without sockets: Harness feeds bytes in with receive() and
 * collects each outgoing write in a list, so tests can check both the joined text and how it was
 * cut into pieces. SimFaultOptions shape that output, and readReplies plays a tolerant client that
 * must still recover exactly the expected replies from echoed, noisy, binary, split, slowed or
 * throttled bytes. Timed faults need the Qt event loop, so tests call drain() before reading
 * whenever output may still be pending.
 */
#include "SimConnection.h"
#include "SimDevice.h"
#include "SimTestModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace qk;

namespace {

// A connection whose output is collected write by write.
struct Harness
{
    // The write callback appends to writes and the close callback counts in closed; both capture
    // this, and the seed comes from the fault options so equal options replay the same random
    // draws.
    explicit Harness(const SimFaultOptions &faults)
        : device(test::simTestModel())
        , connection(
              device, faults, faults.seed, [this](const QByteArray &b) { writes.append(b); },
              [this] { ++closed; })
    { }

    // Joins the pieces with no separator, giving the bytes exactly as a client would receive them.
    QByteArray output() const { return writes.join(); }

    // Runs events until the connection has nothing left to send.
    void drain(int ms = 5000)
    {
        // Pumps events in 5 ms slices and returns quietly at the deadline, so a stuck connection
        // makes the test fail on the content it reads instead of hanging.
        QDeadlineTimer deadline(ms);
        while (connection.pendingOutput() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    SimDevice device;
    QList<QByteArray> writes;
    int closed = 0;
    // Declared last because members are built in declaration order, and the constructor above
    // hands the connection the device and callbacks that write into writes and closed.
    SimConnection connection;
};

// Reads replies the way a tolerant reader does: a frame ends at "!" and the
// byte after it; within a frame only the text after the last line end counts;
// {{...}} blocks are skipped.
QStringList readReplies(QByteArray bytes)
{
    QStringList replies;
    while (!bytes.isEmpty()) {
        const qsizetype block = bytes.indexOf("{{");
        const qsizetype bang = bytes.indexOf('!');
        // A "{{" block seen before the next "!" is dropped whole, so a "!" inside binary noise
        // never ends a frame; a block with no closing "}}" stops the reading.
        if (block >= 0 && (bang < 0 || block < bang)) {
            const qsizetype end = bytes.indexOf("}}", block + 2);
            if (end < 0)
                break;
            bytes.remove(0, end + 2);
            continue;
        }
        if (bang < 0)
            break;
        QByteArray raw = bytes.left(bang);
        // Removes the "!" and the one byte after it, the "\r" that ends each frame.
        bytes.remove(0, bang + 2);
        // Line ends become "!" so the last segment is the reply: garbage "xx\r\nSYS SIZE 8 16"
        // turns into "xx!!SYS SIZE 8 16" and yields "SYS SIZE 8 16"; with no line end lastIndexOf
        // gives -1 and the whole frame is kept.
        raw.replace('\r', '!').replace('\n', '!');
        raw = raw.trimmed();
        replies << QString::fromLatin1(raw.mid(raw.lastIndexOf('!') + 1));
    }
    return replies;
}

// The SET moves output 3 to input 2, which later tests read back from the device state to tell
// executed commands from skipped ones; output 12 is answered with the tag "OUT<".
const QByteArray kScript = "GET SYS SIZE!\rGET IN STATE!\rSET IN2 VIDEO OUT3!\rGET OUT12 VKA!\r";
const QStringList kReplies = { QStringLiteral("SYS SIZE 8 16"), QStringLiteral("IN STATE 1 2 1 0 1 2 1 0"),
    QStringLiteral("IN2 VIDEO OUT3"), QStringLiteral("OUT< VKA BLUE") };

} // namespace

TEST(SimConnection, FramesRepliesAndJoinsSplitCommands)
{
    // With no faults each reply is written during receive itself, so no drain is needed here.
    Harness h({});
    h.connection.receive("GET SYS SI");
    // A partial command produces nothing until its "!" arrives.
    EXPECT_TRUE(h.writes.isEmpty());
    h.connection.receive("ZE!");
    h.connection.receive("\rGET SYS VERSION!\r");
    EXPECT_EQ(h.output(), QByteArray("SYS SIZE 8 16!\rSYS VERSION 2.14!\r"));
    // A person at a terminal ends lines with Enter instead of "!".
    h.writes.clear();
    h.connection.receive("get sys size\r\n");
    EXPECT_EQ(h.output(), QByteArray("SYS SIZE 8 16!\r"));
    // Three commands: the two framed with "!" and the lowercase one ended by Enter.
    EXPECT_EQ(h.connection.commandCount(), 3);
}

TEST(SimConnection, EveryFaultModeKeepsTheRepliesReadable)
{
    struct Case
    {
        const char *name;
        SimFaultOptions faults;
    };
    SimFaultOptions echo;
    echo.echo = true;
    SimFaultOptions garbage;
    garbage.garbageRate = 1;
    SimFaultOptions binary;
    binary.binaryRate = 1;
    SimFaultOptions split;
    split.splitRate = 1;
    SimFaultOptions slow;
    slow.latencyMs = 20;
    slow.jitterMs = 20;
    SimFaultOptions throttled;
    throttled.baud = 19200;
    SimFaultOptions all = garbage;
    all.binaryRate = 0.5;
    all.splitRate = 0.5;
    all.echo = true;
    all.jitterMs = 5;
    const Case cases[] = { { "echo", echo }, { "garbage", garbage }, { "binary", binary }, { "split", split },
        { "latency", slow }, { "throttle", throttled }, { "all", all } };
    for (const Case &c : cases) {
        // Each case gets a fresh Harness so no fault state or random draw carries over.
        Harness h(c.faults);
        h.connection.receive(kScript);
        h.drain();
        QStringList replies = readReplies(h.output());
        // An echoed command is itself read as a reply, so echo cases drop entries starting with
        // GET or SET before comparing.
        if (c.faults.echo)
            replies.removeIf([](const QString &r) { return r.startsWith(u"GET") || r.startsWith(u"SET"); });
        EXPECT_EQ(replies, kReplies) << c.name << ": " << h.output().toStdString();
    }
}

TEST(SimConnection, FaultsAreShapedAsAdvertised)
{
    SimFaultOptions echo;
    echo.echo = true;
    Harness e(echo);
    e.connection.receive("GET SYS SIZE!\r");
    EXPECT_EQ(e.output(), QByteArray("GET SYS SIZE!\rSYS SIZE 8 16!\r"));

    SimFaultOptions garbage;
    garbage.garbageRate = 1;
    Harness g(garbage);
    g.connection.receive("GET SYS SIZE!\r");
    const QByteArray noisy = g.output();
    EXPECT_TRUE(noisy.endsWith("\r\nSYS SIZE 8 16!\r")) << noisy.toStdString();
    // Exactly one "!" means the noise holds none that could end a frame early.
    EXPECT_EQ(noisy.count('!'), 1);

    SimFaultOptions binary;
    binary.binaryRate = 1;
    Harness b(binary);
    b.connection.receive("GET SYS SIZE!\r");
    EXPECT_TRUE(b.output().startsWith("{{"));
    EXPECT_TRUE(b.output().endsWith("}}SYS SIZE 8 16!\r"));

    SimFaultOptions split;
    split.splitRate = 1;
    Harness s(split);
    s.connection.receive("GET SYS SIZE!\r");
    s.drain();
    // The reply arrives in at least two writes, yet joined it matches the unfaulted reply byte for
    // byte.
    EXPECT_GE(s.writes.size(), 2);
    EXPECT_EQ(s.output(), QByteArray("SYS SIZE 8 16!\r"));

    // A serial line at 9600 bit/s carries 960 bytes a second, in 9-byte pieces.
    SimFaultOptions throttle;
    throttle.baud = 9600;
    Harness t(throttle);
    t.connection.receive("GET OUT1 EDID!\r");
    // Right after receive the throttle has sent under 100 bytes; the sixteen EDID part replies
    // only all arrive through drain.
    EXPECT_LT(t.output().size(), 100);
    t.drain();
    EXPECT_EQ(readReplies(t.output()).size(), 16);
    for (const QByteArray &piece : std::as_const(t.writes))
        EXPECT_LE(piece.size(), 9);

    SimFaultOptions drop;
    drop.dropRate = 1;
    Harness d(drop);
    d.connection.receive(kScript);
    d.drain();
    EXPECT_TRUE(d.output().isEmpty());
    EXPECT_EQ(d.device.state().route.at(3), 2); // dropped replies, executed commands
}

TEST(SimConnection, SameSeedSameBytesOtherSeedOtherBytes)
{
    auto run = [](quint32 seed) {
        SimFaultOptions f;
        f.seed = seed;
        f.garbageRate = 0.5;
        f.binaryRate = 0.5;
        f.dropRate = 0.3;
        Harness h(f);
        for (int i = 0; i < 5; ++i)
            h.connection.receive(kScript);
        h.drain();
        return h.output();
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(SimConnection, ClosesAfterTheGivenNumberOfCommands)
{
    SimFaultOptions f;
    f.closeAfter = 2;
    Harness h(f);
    h.connection.receive(kScript);
    h.drain();
    // With closeAfter 2, two replies go out, the close callback runs once, and output 3 keeps its
    // starting input 3.
    EXPECT_EQ(readReplies(h.output()), kReplies.mid(0, 2));
    EXPECT_EQ(h.closed, 1);
    EXPECT_EQ(h.device.state().route.at(3), 3); // the third command never ran
}

TEST(SimConnection, LatencyHoldsRepliesBack)
{
    SimFaultOptions f;
    f.latencyMs = 50;
    Harness h(f);
    h.connection.receive("GET SYS SIZE!\r");
    // With 50 ms latency nothing is written during receive itself.
    EXPECT_TRUE(h.writes.isEmpty());
    h.drain();
    EXPECT_EQ(h.output(), QByteArray("SYS SIZE 8 16!\r"));
}
