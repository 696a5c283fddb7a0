#pragma once

#include "platform/Transport.h"

#include <QByteArrayList>

namespace qk::test {

// A transport that records what is written and what it was opened with; the test injects
// received bytes and failures.
class FakeTransport : public Transport
{
    Q_OBJECT

public:
    using Transport::Transport;

    bool open(const TransportTarget &target) override;
    void close() override;
    bool write(const QByteArray &bytes) override;
    bool isConnected() const override { return m_connected; }
    QString errorText() const override { return m_error; }

    // What the next open does: fail with a text, or succeed (connected at once unless
    // connectAfterPolls is set, for a TCP connection still under way).
    void failNextOpen(const QString &text) { m_openFailure = text; }
    void failWrites(const QString &text) { m_writeFailure = text; }
    void setConnected(bool connected) { m_connected = connected; }
    void setConnectOnOpen(bool connect) { m_connectOnOpen = connect; }

    void receive(const QByteArray &bytes) { emit bytesReceived(bytes); }
    void hangUp(const QString &text) { emit failed(text); }

    QByteArrayList writes;
    QList<TransportTarget> opens;
    int closes = 0;

private:
    QString m_openFailure;
    QString m_writeFailure;
    QString m_error;
    bool m_connected = false;
    bool m_connectOnOpen = true;
};

} // namespace qk::test
