/*
 * Implements the UDP socket and the local address list over Qt networking. bind listens on every
 * IPv4 address. send can fix the source address and interface of each datagram. takeReceived
 * drains what is queued without blocking, and routeTo asks the system which local address reaches
 * a host. Failures of bind and send leave their text in m_error for errorText.
 */
#include "platform/QtDatagramSocket.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace qk {

using namespace Qt::StringLiterals;

bool QtDatagramSocket::bind(quint16 localPort)
{
    // Any earlier binding is closed first, so a second bind moves the socket to the new port.
    close();
    // No address sharing: a port another program holds is reported, not silently shared.
    if (!m_socket.bind(QHostAddress::AnyIPv4, localPort)) {
        m_error = u"cannot bind UDP port %1: %2"_s.arg(localPort).arg(m_socket.errorString());
        return false;
    }
    m_error.clear();
    return true;
}

void QtDatagramSocket::close()
{
    m_socket.close();
}

bool QtDatagramSocket::isBound() const
{
    return m_socket.state() == QAbstractSocket::BoundState;
}

bool QtDatagramSocket::send(const QByteArray &bytes, const QHostAddress &to, quint16 port,
    const QHostAddress &from, int interfaceIndex)
{
    QNetworkDatagram datagram(bytes, to, port);
    if (!from.isNull())
        datagram.setSender(from);
    if (interfaceIndex > 0)
        datagram.setInterfaceIndex(uint(interfaceIndex));
    // A short write or -1 counts as failure.
    if (m_socket.writeDatagram(datagram) != bytes.size()) {
        m_error = m_socket.errorString();
        return false;
    }
    return true;
}

QList<Datagram> QtDatagramSocket::takeReceived()
{
    QList<Datagram> received;
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket.receiveDatagram();
        // Invalid datagrams from a failed read are dropped.
        if (d.isValid())
            received.append({ d.data(), d.senderAddress(), quint16(d.senderPort()) });
    }
    return received;
}

QHostAddress QtDatagramSocket::routeTo(const QHostAddress &to, quint16 port)
{
    // A connected UDP socket sends nothing; the system only picks the route and its address.
    QUdpSocket probe;
    probe.connectToHost(to, port);
    // A 0 ms wait; the state check also accepts a socket already connected when waitForConnected
    // returns false.
    if (!probe.waitForConnected(0) && probe.state() != QAbstractSocket::ConnectedState)
        return {};
    return probe.localAddress();
}

QList<LocalAddress> QtLocalAddressSource::broadcastAddresses()
{
    QList<LocalAddress> list;
    const auto wanted
        = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        // All three flags must be set, and loopback interfaces are left out even when they report
        // broadcast.
        if ((i.flags() & wanted) != wanted || i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                list.append({ e.ip(), i.index() });
        }
    }
    return list;
}

} // namespace qk
