/*
 * Turns a client's bytes into device commands and schedules framed replies through the fault
 * options. receive() splits the bytes, runs each command on SimDevice and queues the echo and
 * replies with latency, jitter, drops, noise, binary blocks and split pieces. enqueue() keeps due
 * times from going backwards and, when a baud rate is set, cuts the bytes into chunks timed by
 * when the line is free. flush() writes every due chunk through the writer, rearms the single-shot
 * timer for the next one, and once a requested close has drained the queue calls the closer.
 */
#include "SimConnection.h"

#include "SimDevice.h"

namespace qk {

SimConnection::SimConnection(SimDevice &device, const SimFaultOptions &faults, quint32 seed, Writer writer,
    Closer closer, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_faults(faults)
    , m_random(seed)
    , m_writer(std::move(writer))
    , m_closer(std::move(closer))
{
    m_timer.setSingleShot(true);
    // A precise timer keeps the gaps of a few milliseconds between split pieces.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SimConnection::flush);
    m_clock.start();
}

QByteArray SimConnection::frame(const QString &reply)
{
    return reply.toLatin1() + "!\r";
}

bool SimConnection::chance(double rate)
{
    // A rate of zero or less returns before drawing, so a disabled fault uses no random numbers.
    if (rate <= 0)
        return false;
    return m_random.generateDouble() < rate;
}

// A line of printable noise ended by CR LF, without "!" or braces, so a reader
// that drops text before a line end recovers at the next reply.
QByteArray SimConnection::noiseLine()
{
    QByteArray line;
    // 1 to 12 characters from 0x20 to 0x7E.
    const int length = 1 + int(m_random.bounded(12));
    while (line.size() < length) {
        const char c = char(0x20 + m_random.bounded(0x5F));
        if (c != '!' && c != '{' && c != '}')
            line.append(c);
    }
    return line + "\r\n";
}

QByteArray SimConnection::binaryBlock()
{
    QByteArray block("{{");
    // 1 to 16 random bytes, never "}" inside, so the closing "}}" ends the block.
    const int length = 1 + int(m_random.bounded(16));
    while (block.size() < length + 2) {
        const char c = char(m_random.bounded(256));
        if (c != '}')
            block.append(c);
    }
    return block + "}}";
}

void SimConnection::receive(const QByteArray &bytes)
{
    if (m_closing)
        return;
    const QList<SimCommandSplitter::Command> commands = m_splitter.feed(bytes);
    for (const SimCommandSplitter::Command &command : commands) {
        // A close set by an earlier command in the same batch stops the later commands from being
        // handled.
        if (m_closing)
            break;
        ++m_commands;
        const QStringList replies = m_device.handleCommand(command.text);
        emit commandHandled(command.text, replies);
        const qint64 now = m_clock.elapsed();
        if (m_faults.echo)
            enqueue(command.raw, now);
        queueReplies(replies, true);
        // With closeAfter 3 the third command sets m_closing; its replies still go out before the
        // closer runs.
        if (m_faults.closeAfter > 0 && m_commands >= m_faults.closeAfter)
            m_closing = true;
    }
    // Runs even when nothing was queued, so chunks already due and a pending close are handled.
    flush();
}

void SimConnection::sendUnsolicited(const QStringList &replies)
{
    if (m_closing)
        return;
    // Unsolicited replies skip latency, jitter and drops, but noise, binary blocks and splitting
    // still apply.
    queueReplies(replies, false);
    flush();
}

void SimConnection::queueReplies(const QStringList &replies, bool faulty)
{
    // One due time serves the whole batch, so every reply shares the same latency and jitter.
    qint64 due = m_clock.elapsed();
    if (faulty && m_faults.latencyMs > 0)
        due += m_faults.latencyMs;
    if (faulty && m_faults.jitterMs > 0)
        due += m_random.bounded(m_faults.jitterMs + 1);
    for (const QString &reply : replies) {
        if (faulty && chance(m_faults.dropRate))
            continue;
        if (chance(m_faults.garbageRate))
            enqueue(noiseLine(), due);
        if (chance(m_faults.binaryRate))
            enqueue(binaryBlock(), due);
        const QByteArray bytes = frame(reply);
        if (bytes.size() > 1 && chance(m_faults.splitRate)) {
            // Two or three pieces, a few milliseconds apart, so they arrive apart.
            const int pieces = 2 + int(m_random.bounded(2));
            qsizetype at = 0;
            for (int p = 1; p <= pieces && at < bytes.size(); ++p) {
                const qsizetype left = bytes.size() - at;
                // Each piece before the last takes 1 to left-1 bytes, and the last takes the rest;
                // for a 10-byte frame the first piece takes 1 to 9 bytes.
                const qsizetype length
                    = p == pieces ? left : 1 + m_random.bounded(int(std::max<qsizetype>(1, left - 1)));
                enqueue(bytes.mid(at, length), due);
                at += length;
                // Each later piece is due 2 to 5 ms after the one before.
                due += 2 + m_random.bounded(4);
            }
        } else {
            enqueue(bytes, due);
        }
    }
}

void SimConnection::enqueue(const QByteArray &bytes, qint64 dueMs)
{
    if (bytes.isEmpty())
        return;
    // A chunk is never due before the previous one, so bytes go out in the order queued.
    qint64 due = std::max(dueMs, m_lastDue);
    if (m_faults.baud > 0) {
        // A serial line sends 10 bits a byte; pieces of about 10 ms each.
        const int bytesPerSecond = std::max(1, m_faults.baud / 10);
        // At 9600 baud: 960 bytes per second and 9-byte pieces, each holding the line for (9000 +
        // 959) / 960 = 10 ms.
        const int piece = std::max(1, bytesPerSecond / 100);
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            const QByteArray part = bytes.mid(at, piece);
            const qint64 start = std::max(due, m_lineFreeAt);
            m_queue.append(Chunk { part, start });
            m_lineFreeAt = start + (qint64(part.size()) * 1000 + bytesPerSecond - 1) / bytesPerSecond;
            // Later pieces start no earlier than this one.
            due = start;
        }
    } else {
        m_queue.append(Chunk { bytes, due });
    }
    m_lastDue = due;
}

void SimConnection::flush()
{
    const qint64 now = m_clock.elapsed();
    // Writes the chunks due by now, oldest first.
    while (!m_queue.isEmpty() && m_queue.first().dueMs <= now) {
        const Chunk chunk = m_queue.takeFirst();
        if (m_writer)
            m_writer(chunk.bytes);
        // Pieces meant to arrive apart are written in separate passes.
        if (!m_queue.isEmpty() && m_queue.first().dueMs > chunk.dueMs)
            break;
    }
    if (!m_queue.isEmpty()) {
        // The timer is rearmed for the next chunk, with 0 when it is already due.
        m_timer.start(int(std::max<qint64>(0, m_queue.first().dueMs - m_clock.elapsed())));
        return;
    }
    if (m_closing && m_closer) {
        // Taking the closer out first means it is called at most once.
        Closer closer = std::exchange(m_closer, {});
        closer();
    }
}

} // namespace qk
