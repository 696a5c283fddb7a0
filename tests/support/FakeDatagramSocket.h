/*
 * Stands in for a datagram socket and for the source of local broadcast addresses. send records
 * each datagram in sent. When responder is set, send queues every reply it returns through arrive,
 * so the replies are waiting for the next takeReceived. bind can be refused through refuseBind,
 * which also makes errorText report the port as in use. binds counts only successful binds.
 */
#pragma once

#include "platform/DatagramSocket.h"
#include "platform/LocalAddressSource.h"

#include <functional>

namespace qk::test {

// A datagram socket that records what is sent; the test queues what arrives, or answers each
// datagram sent through `responder`.
class FakeDatagramSocket : public DatagramSocket
{
public:
    struct Sent
    {
        QByteArray bytes;
        QHostAddress to;
        quint16 port = 0;
        QHostAddress from;
        int interfaceIndex = 0;
    };

    bool bind(quint16 localPort) override
    {
        if (refuseBind)
            return false;
        bound = true;
        boundPort = localPort;
        ++binds;
        return true;
    }
    void close() override { bound = false; }
    bool isBound() const override { return bound; }
    bool send(const QByteArray &bytes, const QHostAddress &to, quint16 port, const QHostAddress &from,
        int interfaceIndex) override
    {
        sent.append({ bytes, to, port, from, interfaceIndex });
        if (responder) {
            // The responder is given the datagram that was just recorded, and each reply is queued
            // as coming from localhost port 1901.
            for (const QByteArray &reply : responder(sent.constLast()))
                arrive(reply);
        }
        return true;
    }
    QList<Datagram> takeReceived() override
    {
        // A socket that is not bound receives nothing.
        QList<Datagram> out = bound ? pending : QList<Datagram> {};
        pending.clear();
        return out;
    }
    QHostAddress routeTo(const QHostAddress &to, quint16) override
    {
        // Loopback targets route to localhost; any other target gets whatever address the test put
        // in route, which is a null address if it was never set.
        return to.isLoopback() ? QHostAddress(QHostAddress::LocalHost) : route;
    }
    QString errorText() const override { return refuseBind ? QStringLiteral("port in use") : QString(); }

    void arrive(const QByteArray &bytes)
    {
        pending.append({ bytes, QHostAddress(QHostAddress::LocalHost), 1901 });
    }

    QList<Sent> sent;
    QList<Datagram> pending;
    std::function<QList<QByteArray>(const Sent &)> responder;
    bool bound = false;
    bool refuseBind = false;
    quint16 boundPort = 0;
    int binds = 0;
    QHostAddress route;
};

class FakeLocalAddressSource : public LocalAddressSource
{
public:
    QList<LocalAddress> broadcastAddresses() override { return addresses; }
    QList<LocalAddress> addresses;
};

} // namespace qk::test
