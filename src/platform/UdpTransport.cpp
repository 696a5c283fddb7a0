/*
 * Talks to one UDP peer. open() parses a literal IP address and binds the local port equal to the
 * peer's port on the interface that reaches the peer. Each write is one datagram to that peer, and
 * received datagrams are filtered by sender address. The bound state is what counts as connected.
 */
#include "platform/UdpTransport.h"

#include <QNetworkDatagram>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// The address of the interface that reaches the peer, so that the socket listens there only
// (and a gateway on another loopback or LAN address can use the same port). A UDP connect sends
// nothing. Failing that, every interface.
QHostAddress localAddressFor(const QHostAddress &peer, quint16 port)
{
    // The probe's connect only chooses a route. If it fails or yields no local address, binding
    // falls back to any address of the peer's family.
    QUdpSocket probe;
    probe.connectToHost(peer, port);
    if (probe.state() == QAbstractSocket::ConnectedState && !probe.localAddress().isNull())
        return probe.localAddress();
    return peer.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(QHostAddress::AnyIPv6)
                                                            : QHostAddress(QHostAddress::AnyIPv4);
}

} // namespace

UdpTransport::UdpTransport(QObject *parent)
    : Transport(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpTransport::onReadyRead);
}

UdpTransport::~UdpTransport()
{
    close();
}

bool UdpTransport::open(const TransportTarget &target)
{
    close();
    m_error.clear();
    // QHostAddress does not resolve host names, so a name gives a null address and the error
    // below.
    m_peer = QHostAddress(target.address.trimmed());
    if (m_peer.isNull()) {
        m_error = u"Invalid IP address \"%1\""_s.arg(target.address);
        return false;
    }
    if (target.port < 1 || target.port > 65535) {
        m_error = u"Invalid port %1"_s.arg(target.port);
        return false;
    }
    m_port = static_cast<quint16>(target.port);
    if (!m_socket.bind(localAddressFor(m_peer, m_port), m_port)) {
        m_error = m_socket.errorString();
        return false;
    }
    return true;
}

void UdpTransport::close()
{
    m_socket.abort();
}

bool UdpTransport::write(const QByteArray &bytes)
{
    if (m_socket.state() != QAbstractSocket::BoundState) {
        m_error = u"Socket is not bound"_s;
        return false;
    }
    if (m_socket.writeDatagram(bytes, m_peer, m_port) != bytes.size()) {
        m_error = m_socket.errorString();
        return false;
    }
    return true;
}

bool UdpTransport::isConnected() const
{
    return m_socket.state() == QAbstractSocket::BoundState;
}

QString UdpTransport::errorText() const
{
    return m_error;
}

void UdpTransport::onReadyRead()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        // The sender is compared with v4-mapped conversion, so a sender seen as ::ffff:a.b.c.d
        // matches peer a.b.c.d. The sender's port is not checked, and empty datagrams are dropped.
        if (!datagram.senderAddress().isEqual(m_peer, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        if (!datagram.data().isEmpty())
            emit bytesReceived(datagram.data());
    }
}

} // namespace qk
