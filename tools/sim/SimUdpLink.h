#pragma once

#include "SimFaultOptions.h"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <memory>

namespace qk {

class SimConnection;
class SimDevice;

// The device behind a UDP gateway: commands arrive as datagrams, every reply
// piece goes back as a datagram to the address the last command came from.
class SimUdpLink : public QObject
{
    Q_OBJECT
public:
    SimUdpLink(SimDevice &device, const SimFaultOptions &faults, QObject *parent = nullptr);
    ~SimUdpLink() override;

    bool bind(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return m_socket.localPort(); }
    void broadcast(const QStringList &replies);
    SimConnection *connection() const { return m_connection.get(); }

private:
    void readPending();

    QUdpSocket m_socket;
    std::unique_ptr<SimConnection> m_connection;
    QHostAddress m_peer;
    quint16 m_peerPort = 0;
};

} // namespace qk
