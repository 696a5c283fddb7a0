/*
 * Serves the simulated device over TCP, with one SimConnection per accepted socket. Connections
 * and sockets are children of the server, which is how clientCount and broadcast find them. A
 * disconnect schedules both for deletion, so they leave that child list on a later pass of the
 * event loop. Each connection writes to and closes its own socket through the callbacks it is
 * given at creation.
 */
#include "SimTcpServer.h"

#include "SimConnection.h"

#include <QTcpSocket>

namespace qk {

using namespace Qt::StringLiterals;

SimTcpServer::SimTcpServer(SimDevice &device, const SimFaultOptions &faults, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_faults(faults)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimTcpServer::accept);
}

bool SimTcpServer::listen(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_server.listen(address, port))
        return true;
    if (error) {
        *error = u"cannot listen on TCP %1:%2: %3"_s.arg(address.toString())
                     .arg(port)
                     .arg(m_server.errorString());
    }
    return false;
}

int SimTcpServer::clientCount() const
{
    // Only direct children are counted, so a client that has just disconnected still counts until
    // its deferred deletion runs.
    return int(findChildren<SimConnection *>(Qt::FindDirectChildrenOnly).size());
}

void SimTcpServer::broadcast(const QStringList &replies)
{
    const QList<SimConnection *> connections = findChildren<SimConnection *>(Qt::FindDirectChildrenOnly);
    for (SimConnection *c : connections)
        c->sendUnsolicited(replies);
}

void SimTcpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Each client gets its own random sequence, derived from the seed.
        const quint32 seed = m_faults.seed + 7919u * m_accepted++;
        auto *connection = new SimConnection(
            m_device, m_faults, seed, [socket](const QByteArray &bytes) { socket->write(bytes); },
            [socket] { socket->disconnectFromHost(); }, this);
        connect(socket, &QTcpSocket::readyRead, connection,
            [socket, connection] { connection->receive(socket->readAll()); });
        connect(socket, &QTcpSocket::disconnected, this, [socket, connection] {
            connection->deleteLater();
            socket->deleteLater();
        });
        emit connectionAdded(connection);
    }
}

} // namespace qk
