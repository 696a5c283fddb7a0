/*
 * Qt-backed datagram socket and broadcast-address source; the socket owns one QUdpSocket and keeps
 * the last error text.
 */
#pragma once

#include "platform/DatagramSocket.h"
#include "platform/LocalAddressSource.h"

#include <QUdpSocket>

namespace qk {

class QtDatagramSocket : public DatagramSocket
{
public:
    bool bind(quint16 localPort) override;
    void close() override;
    bool isBound() const override;
    bool send(const QByteArray &bytes, const QHostAddress &to, quint16 port, const QHostAddress &from,
        int interfaceIndex) override;
    QList<Datagram> takeReceived() override;
    QHostAddress routeTo(const QHostAddress &to, quint16 port) override;
    QString errorText() const override { return m_error; }

private:
    // Bound by bind() and used for every send and receive; routeTo uses its own probe socket.
    QUdpSocket m_socket;
    QString m_error;
};

class QtLocalAddressSource : public LocalAddressSource
{
public:
    QList<LocalAddress> broadcastAddresses() override;
};

} // namespace qk
