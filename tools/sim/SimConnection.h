#pragma once

// One conversation of the simulated device with a client: commands come in
// as bytes, replies go out framed with "!" and a carriage return, through
// the configured faults (delays, drops, noise, pieces, throttle).

#include "SimCommandSplitter.h"
#include "SimFaultOptions.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

#include <functional>

namespace qk {

class SimDevice;

class SimConnection : public QObject
{
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray &)>;
    using Closer = std::function<void()>;

    SimConnection(SimDevice &device, const SimFaultOptions &faults, quint32 seed, Writer writer,
        Closer closer = {}, QObject *parent = nullptr);

    // Bytes received from the client.
    void receive(const QByteArray &bytes);
    // Replies the device sends on its own (front panel).
    void sendUnsolicited(const QStringList &replies);
    int commandCount() const { return m_commands; }
    bool pendingOutput() const { return !m_queue.isEmpty(); }

    // The frame of one reply as it travels: text, "!", carriage return.
    static QByteArray frame(const QString &reply);

signals:
    void commandHandled(const QString &command, const QStringList &replies);

private:
    struct Chunk
    {
        QByteArray bytes;
        qint64 dueMs;
    };
    void queueReplies(const QStringList &replies, bool faulty);
    void enqueue(const QByteArray &bytes, qint64 dueMs);
    void flush();
    bool chance(double rate);
    QByteArray noiseLine();
    QByteArray binaryBlock();

    SimDevice &m_device;
    SimFaultOptions m_faults;
    QRandomGenerator m_random;
    Writer m_writer;
    Closer m_closer;
    SimCommandSplitter m_splitter;
    QList<Chunk> m_queue;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastDue = 0;
    qint64 m_lineFreeAt = 0;
    int m_commands = 0;
    bool m_closing = false;
};

} // namespace qk
