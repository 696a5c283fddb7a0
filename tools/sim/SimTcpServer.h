#pragma once

#include "SimFaultOptions.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace qk {

class SimConnection;
class SimDevice;

// The device behind a network-to-serial gateway on TCP: every client gets
// its own conversation with the one device.
class SimTcpServer : public QObject
{
    Q_OBJECT
public:
    SimTcpServer(SimDevice &device, const SimFaultOptions &faults, QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }
    int clientCount() const;
    void broadcast(const QStringList &replies);

signals:
    void connectionAdded(qk::SimConnection *connection);

private:
    void accept();

    SimDevice &m_device;
    SimFaultOptions m_faults;
    QTcpServer m_server;
    quint32 m_accepted = 0;
};

} // namespace qk
