#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace qk {

// Where a transport goes: a device path and a speed for a serial line, a host and a port for
// the sockets (for UDP the local port bound is the same port).
struct TransportTarget
{
    QString address;
    int port = 0;
    int baud = 0;
};

// One byte stream to a device: a serial line, a TCP connection or a UDP peer.
// Failures never throw; a call that fails returns false and errorText() says why.
class Transport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~Transport() override;

    // Closes whatever is open and starts opening target. A TCP connection completes later:
    // isConnected() tells when it is made.
    virtual bool open(const TransportTarget &target) = 0;
    virtual void close() = 0;
    // Sends the bytes at once (as one datagram for UDP).
    virtual bool write(const QByteArray &bytes) = 0;
    virtual bool isConnected() const = 0;
    virtual QString errorText() const = 0;

signals:
    void bytesReceived(const QByteArray &bytes);
    // The line broke by itself (an adapter pulled, the far end of the line hung up). Reported
    // once per open.
    void failed(const QString &text);
};

} // namespace qk
