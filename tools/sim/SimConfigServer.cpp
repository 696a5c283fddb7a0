/*
 * Reads each pending datagram on the configuration socket, passes it to SimConfigModule and sends
 * any reply back to the sender. An accepted restart starts m_sinceRestart and emits restarted; for
 * the next restartMs milliseconds incoming datagrams are discarded, not queued.
 */
#include "SimConfigServer.h"

#include <QNetworkDatagram>

namespace qk {

using namespace Qt::StringLiterals;

SimConfigServer::SimConfigServer(
    SimState &state, const SimModuleOptions &options, int restartMs, QObject *parent)
    : QObject(parent)
    , m_module(state, options)
    , m_restartMs(restartMs)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &SimConfigServer::readPending);
}

bool SimConfigServer::bind(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_socket.bind(address, port))
        return true;
    if (error) {
        *error = u"cannot bind the configuration port UDP %1:%2: %3"_s.arg(address.toString())
                     .arg(port)
                     .arg(m_socket.errorString());
    }
    return false;
}

void SimConfigServer::readPending()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (!datagram.isValid())
            continue;
        // Before the first restart the timer is invalid, so nothing is dropped.
        if (m_sinceRestart.isValid() && m_sinceRestart.elapsed() < m_restartMs)
            continue;
        const QByteArray reply = m_module.handle(datagram.data());
        if (!reply.isEmpty())
            m_socket.writeDatagram(reply, datagram.senderAddress(), quint16(datagram.senderPort()));
        // Checked after each datagram, so the deaf period starts right after the request that
        // caused it.
        if (m_module.takeRestart()) {
            m_sinceRestart.start();
            emit restarted();
        }
    }
}

} // namespace qk
