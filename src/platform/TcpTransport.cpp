/*
 * Keeps a client TCP stream on one QTcpSocket. open() starts an asynchronous connect, write()
 * sends only while connected and flushes at once, and arriving bytes are forwarded as they come.
 * m_error holds the last failure text.
 */
#include "platform/TcpTransport.h"

using namespace Qt::StringLiterals;

namespace qk {

TcpTransport::TcpTransport(QObject *parent)
    : Transport(parent)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &TcpTransport::onReadyRead);
}

TcpTransport::~TcpTransport()
{
    close();
}

bool TcpTransport::open(const TransportTarget &target)
{
    close();
    m_error.clear();
    if (target.address.isEmpty()) {
        m_error = u"No host address"_s;
        return false;
    }
    if (target.port < 1 || target.port > 65535) {
        m_error = u"Invalid port %1"_s.arg(target.port);
        return false;
    }
    m_socket.connectToHost(target.address, static_cast<quint16>(target.port));
    // connectToHost returns at once. open() fails only when the socket falls straight back to
    // unconnected; a lookup or connect still in progress counts as success, and isConnected()
    // reports the outcome later.
    if (m_socket.state() == QAbstractSocket::UnconnectedState) {
        m_error = m_socket.errorString();
        return false;
    }
    return true;
}

void TcpTransport::close()
{
    // abort() drops unwritten data, so a connected socket flushes first.
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.flush();
    m_socket.abort();
}

bool TcpTransport::write(const QByteArray &bytes)
{
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        // The last socket error, such as a refused connection, is appended when there is one.
        m_error = m_socket.error() == QAbstractSocket::UnknownSocketError
            ? u"Socket is not connected"_s
            : u"Socket is not connected: "_s + m_socket.errorString();
        return false;
    }
    if (m_socket.write(bytes) != bytes.size()) {
        m_error = m_socket.errorString();
        return false;
    }
    m_socket.flush();
    return true;
}

bool TcpTransport::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

QString TcpTransport::errorText() const
{
    return m_error;
}

void TcpTransport::onReadyRead()
{
    const QByteArray bytes = m_socket.readAll();
    if (!bytes.isEmpty())
        emit bytesReceived(bytes);
}

} // namespace qk
