#include "platform/UdpTransport.h"

#include <QNetworkDatagram>

using namespace Qt::StringLiterals;

namespace qk {

UdpTransport::UdpTransport(QObject *parent) : Transport(parent)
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
    if (!m_socket.bind(QHostAddress::AnyIPv4, m_port)) {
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
        if (!datagram.senderAddress().isEqual(m_peer, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        if (!datagram.data().isEmpty())
            emit bytesReceived(datagram.data());
    }
}

}  // namespace qk
