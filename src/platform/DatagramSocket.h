#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

namespace qk {

struct Datagram
{
    QByteArray data;
    QHostAddress sender;
    quint16 senderPort = 0;
};

// A UDP socket for the network modules' configuration protocol. It receives on one local
// port of every IPv4 address (on Linux a socket bound to one interface address receives no
// broadcast) and sends each datagram from a chosen interface address.
class DatagramSocket
{
public:
    virtual ~DatagramSocket() = default;

    // Binds the local port on all IPv4 addresses; false (with errorText) when the port is
    // taken or cannot be bound.
    virtual bool bind(quint16 localPort) = 0;
    virtual void close() = 0;
    virtual bool isBound() const = 0;
    // Sends one datagram; from may be null (the route to `to` chooses the address), else the
    // datagram leaves from that address through interface interfaceIndex (0 = any).
    virtual bool send(const QByteArray &bytes, const QHostAddress &to, quint16 port, const QHostAddress &from,
        int interfaceIndex)
        = 0;
    // The datagrams received since the last call, oldest first. Never blocks.
    virtual QList<Datagram> takeReceived() = 0;
    // The local address the system would send from to reach `to`; null when there is no route.
    virtual QHostAddress routeTo(const QHostAddress &to, quint16 port) = 0;
    virtual QString errorText() const = 0;
};

} // namespace qk
