/*
 * Declares the TCP transport. It owns its QTcpSocket by value, so the socket lives and dies with
 * the transport, and it keeps the last error text for errorText().
 */
#pragma once

#include "platform/Transport.h"

#include <QTcpSocket>

namespace qk {

// A TCP client connection to a network-to-serial gateway.
class TcpTransport : public Transport
{
    Q_OBJECT

public:
    explicit TcpTransport(QObject *parent = nullptr);
    ~TcpTransport() override;

    bool open(const TransportTarget &target) override;
    void close() override;
    bool write(const QByteArray &bytes) override;
    bool isConnected() const override;
    QString errorText() const override;

private:
    void onReadyRead();

    QTcpSocket m_socket;
    QString m_error;
};

} // namespace qk
