/*
 * Serves the simulated device over UDP through one SimConnection shared by every sender. Incoming
 * datagrams feed that connection in arrival order. Each datagram also updates the peer that
 * replies and unsolicited messages are sent to.
 */
#include "SimUdpLink.h"

#include "SimConnection.h"

#include <QNetworkDatagram>

namespace qk {

using namespace Qt::StringLiterals;

SimUdpLink::SimUdpLink(SimDevice &device, const SimFaultOptions &faults, QObject *parent)
    : QObject(parent)
{
    SimFaultOptions udpFaults = faults;
    udpFaults.closeAfter = 0; // nothing to close on a datagram link
    m_connection
        = std::make_unique<SimConnection>(device, udpFaults, faults.seed, [this](const QByteArray &bytes) {
              // Until the first datagram arrives there is no peer, so replies are dropped.
              if (m_peerPort != 0)
                  m_socket.writeDatagram(bytes, m_peer, m_peerPort);
          });
    connect(&m_socket, &QUdpSocket::readyRead, this, &SimUdpLink::readPending);
}

SimUdpLink::~SimUdpLink() = default;

bool SimUdpLink::bind(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_socket.bind(address, port))
        return true;
    if (error) {
        *error = u"cannot bind UDP %1:%2: %3"_s.arg(address.toString()).arg(port).arg(m_socket.errorString());
    }
    return false;
}

void SimUdpLink::broadcast(const QStringList &replies)
{
    m_connection->sendUnsolicited(replies);
}

void SimUdpLink::readPending()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (!datagram.isValid())
            continue;
        // The peer is replaced on every datagram, so replies always go to the most recent sender.
        m_peer = datagram.senderAddress();
        m_peerPort = quint16(datagram.senderPort());
        m_connection->receive(datagram.data());
    }
}

} // namespace qk
