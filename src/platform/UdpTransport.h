#pragma once

#include "platform/Transport.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace qk {

// A UDP peer: bound to the local port that equals the peer's port, on the interface that
// reaches the peer; one datagram per write. Datagrams from any other address are dropped.
class UdpTransport : public Transport
{
    Q_OBJECT

public:
    explicit UdpTransport(QObject *parent = nullptr);
    ~UdpTransport() override;

    bool open(const TransportTarget &target) override;
    void close() override;
    bool write(const QByteArray &bytes) override;
    bool isConnected() const override;
    QString errorText() const override;

private:
    void onReadyRead();

    QUdpSocket m_socket;
    QHostAddress m_peer;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace qk
