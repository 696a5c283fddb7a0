/*
 * Ties one simulated device to the transports its options ask for (TCP, UDP, pseudo-terminal, UDP
 * configuration port and a line-based control port) and reports their traffic to an optional log
 * callback. start() first fills the shared network record, then opens each link in turn and closes
 * them all if one fails. watch() hooks every connection so handled commands and new serial-log
 * entries get printed. panel() runs front-panel lines, pushes their unsolicited replies to every
 * open link, and the control port feeds its socket lines into panel() and writes back one answer
 * for each.
 */
#include "SimApp.h"

#include "SimConfigServer.h"
#include "SimConnection.h"
#include "SimPtyLink.h"
#include "SimTcpServer.h"
#include "SimUdpLink.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"

#include <QTcpSocket>

namespace qk {

using namespace Qt::StringLiterals;

SimApp::SimApp(const DeviceModel &model, const SimOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_device(model, options.device)
    , m_panel(m_device)
{ }

SimApp::~SimApp() = default;

void SimApp::log(const QString &line) const
{
    if (m_log)
        m_log(line);
}

bool SimApp::start(QString *error)
{
    const SimOptions &o = m_options;
    SimNetwork &network = m_device.state().network;
    // With no module IP given, an IPv4 TCP listen address is reported as the module's IP; any
    // other case falls back to 127.0.0.1.
    network.ip = o.moduleIp;
    if (network.ip.isEmpty()) {
        const bool v4 = o.tcp.enabled && o.tcp.address.protocol() == QAbstractSocket::IPv4Protocol;
        network.ip = v4 ? o.tcp.address.toString() : u"127.0.0.1"_s;
    }
    // The name block is always 16 bytes: the factory name in Latin-1, cut to 16 and padded with
    // NUL bytes, so "ABC" becomes ABC followed by 13 zeros.
    network.nameBlock = m_device.state().factoryName.toLatin1().left(16).leftJustified(16, '\0');

    // Resets every link, including those opened before the failing one, so a failed start leaves
    // nothing listening.
    auto fail = [this]() {
        m_tcp.reset();
        m_udp.reset();
        m_pty.reset();
        m_config.reset();
        m_control.reset();
        return false;
    };
    if (o.tcp.enabled) {
        m_tcp = std::make_unique<SimTcpServer>(m_device, o.faults);
        if (!m_tcp->listen(o.tcp.address, o.tcp.port, error))
            return fail();
        // The network record takes the port the TCP server reports, not the requested one.
        network.port = m_tcp->port();
        // TCP clients arrive over time, so each is watched as it is added; UDP and the pty each
        // have one connection, watched at once.
        connect(m_tcp.get(), &SimTcpServer::connectionAdded, this, &SimApp::watch);
    }
    if (o.udp.enabled) {
        m_udp = std::make_unique<SimUdpLink>(m_device, o.faults);
        if (!m_udp->bind(o.udp.address, o.udp.port, error))
            return fail();
        watch(m_udp->connection());
    }
    if (o.pty) {
        m_pty = std::make_unique<SimPtyLink>(m_device, o.faults);
        if (!m_pty->open(o.ptyLink, error))
            return fail();
        watch(m_pty->connection());
    }
    if (o.configUdp.enabled) {
        m_config = std::make_unique<SimConfigServer>(m_device.state(), o.module, o.restartMs);
        if (!m_config->bind(o.configUdp.address, o.configUdp.port, error))
            return fail();
        connect(m_config.get(), &SimConfigServer::restarted, this, [this] {
            const SimNetwork &n = m_device.state().network;
            log(u"network module restarted: %1 %2 mask %3 gateway %4"_s.arg(
                n.dhcp ? u"DHCP"_s : u"static"_s, n.ip, n.mask, n.gateway));
        });
    }
    if (o.control.enabled) {
        m_control = std::make_unique<QTcpServer>();
        if (!m_control->listen(o.control.address, o.control.port)) {
            if (error) {
                *error = u"cannot listen on the control address %1:%2: %3"_s.arg(o.control.address.toString())
                             .arg(o.control.port)
                             .arg(m_control->errorString());
            }
            return fail();
        }
        connect(m_control.get(), &QTcpServer::newConnection, this, &SimApp::acceptControl);
    }
    return true;
}

quint16 SimApp::tcpPort() const
{
    // Each port getter returns 0 when its link was not opened.
    return m_tcp ? m_tcp->port() : 0;
}

int SimApp::tcpClientCount() const
{
    return m_tcp ? m_tcp->clientCount() : 0;
}

quint16 SimApp::udpPort() const
{
    return m_udp ? m_udp->port() : 0;
}

quint16 SimApp::configPort() const
{
    return m_config ? m_config->port() : 0;
}

quint16 SimApp::controlPort() const
{
    return m_control ? m_control->serverPort() : 0;
}

QString SimApp::ptyPath() const
{
    return m_pty ? m_pty->devicePath() : QString();
}

void SimApp::watch(SimConnection *connection)
{
    connect(connection, &SimConnection::commandHandled, this,
        [this](const QString &command, const QStringList &replies) {
            if (m_options.verbose)
                log(u"<- "_s + command
                    + (replies.isEmpty() ? QString() : u"\n-> "_s + replies.join(u"\n-> "_s)));
            // Serial pass-through is what an integrator wants to see: always printed.
            const QStringList &serial = m_device.state().serialLog;
            // m_serialLogged counts the serial-log entries already printed, so each handled
            // command prints only the entries appended since the last one.
            for (; m_serialLogged < serial.size(); ++m_serialLogged) {
                const QString entry = serial.at(m_serialLogged);
                // An entry is "speed data": the first word is the bit rate, and the rest has its
                // escapes decoded before the hex dump.
                const QString speed = entry.section(u' ', 0, 0);
                const QString data = DecodeEscapes(entry.section(u' ', 1));
                log(u"RS-232/RS-485 out at %1 bit/s: %2"_s.arg(speed, HexDump(data, u" "_s).trimmed()));
            }
        });
}

void SimApp::broadcast(const QStringList &replies)
{
    // Nothing is sent or logged when there are no replies or the device has automatic reporting
    // turned off.
    if (replies.isEmpty() || !m_device.state().autoReport)
        return;
    if (m_tcp)
        m_tcp->broadcast(replies);
    if (m_udp)
        m_udp->broadcast(replies);
    if (m_pty)
        m_pty->broadcast(replies);
    if (m_options.verbose)
        log(u"-> "_s + replies.join(u"\n-> "_s));
}

SimFrontPanel::Result SimApp::panel(const QString &line)
{
    SimFrontPanel::Result result = m_panel.execute(line);
    broadcast(result.unsolicited);
    if (result.quit)
        emit quitRequested();
    return result;
}

void SimApp::acceptControl()
{
    // Drains every pending connection; each socket is parented to the control server and deleted
    // after it disconnects.
    while (QTcpSocket *socket = m_control->nextPendingConnection()) {
        socket->setParent(m_control.get());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QString line = QString::fromUtf8(socket->readLine()).trimmed();
                const SimFrontPanel::Result result = panel(line);
                QString answer = result.message;
                // The answer is the panel message, else the unsolicited replies one per line, else
                // "ok"; it always ends with a newline.
                if (answer.isEmpty())
                    answer = result.unsolicited.isEmpty() ? u"ok"_s : result.unsolicited.join(u'\n');
                socket->write(answer.trimmed().toUtf8() + '\n');
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace qk
