#include "SimParserClient.h"

#include "SimApp.h"
#include "config/AnsiCodec.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>

namespace qk::test {

SimParserClient::SimParserClient(const DeviceModel &model)
    : parser(state, ReplyContext{[this]() -> const DeviceModel & { return m_model; },
                                 []() -> const QList<VideoWall> * { return nullptr; }})
    , m_model(model)
{
    state.ResizeDeviceState(model.inputs, model.outputs, model.audiooutputs);
}

bool SimParserClient::waitFor(const std::function<bool()> &ready, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!ready() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return ready();
}

void SimParserClient::take(const QByteArray &bytes)
{
    received += bytes;
    parser.ParseReplies(AnsiToString(bytes));
}

bool SimParserClient::open(Link link, SimApp &sim, QString *error)
{
    switch (link) {
    case Link::Tcp:
        m_tcp = std::make_unique<QTcpSocket>();
        connect(m_tcp.get(), &QTcpSocket::readyRead, this, [this] { take(m_tcp->readAll()); });
        m_tcpPort = sim.tcpPort();
        m_tcp->connectToHost(QHostAddress::LocalHost, m_tcpPort);
        if (!waitFor([this] { return m_tcp->state() == QAbstractSocket::ConnectedState; })) {
            *error = m_tcp->errorString();
            return false;
        }
        return true;
    case Link::Udp:
        m_udp = std::make_unique<QUdpSocket>();
        m_udpPort = sim.udpPort();
        if (!m_udp->bind(QHostAddress::LocalHost, 0)) {
            *error = m_udp->errorString();
            return false;
        }
        connect(m_udp.get(), &QUdpSocket::readyRead, this, [this] {
            while (m_udp->hasPendingDatagrams())
                take(m_udp->receiveDatagram().data());
        });
        return true;
    case Link::Pty:
        m_serial = std::make_unique<QSerialPort>(sim.ptyPath());
        connect(m_serial.get(), &QSerialPort::readyRead, this, [this] { take(m_serial->readAll()); });
        if (!m_serial->open(QIODevice::ReadWrite)) {
            *error = m_serial->errorString();
            return false;
        }
        m_serial->setBaudRate(QSerialPort::Baud115200);
        m_serial->setDataBits(QSerialPort::Data8);
        m_serial->setParity(QSerialPort::NoParity);
        m_serial->setStopBits(QSerialPort::OneStop);
        m_serial->setFlowControl(QSerialPort::NoFlowControl);
        return true;
    }
    return false;
}

void SimParserClient::send(const QString &command)
{
    const QByteArray bytes = StringToAnsi(command) + "!\r";
    if (m_tcp)
        m_tcp->write(bytes);
    else if (m_udp)
        m_udp->writeDatagram(bytes, QHostAddress::LocalHost, m_udpPort);
    else if (m_serial)
        m_serial->write(bytes);
}

bool SimParserClient::request(const QString &command, QString DeviceState::*slot, int ms)
{
    if (m_tcp && m_tcp->state() != QAbstractSocket::ConnectedState) {
        m_tcp->abort();
        parser.ClearReceiveBuffer();
        m_tcp->connectToHost(QHostAddress::LocalHost, m_tcpPort);
        if (!waitFor([this] { return m_tcp->state() == QAbstractSocket::ConnectedState; }))
            return false;
        ++m_reconnects;
    }
    (state.*slot).clear();
    send(command);
    return waitFor([this, slot] { return !(state.*slot).isEmpty(); }, ms);
}

bool SimParserClient::requestWithRetries(const QString &command, QString DeviceState::*slot, int attempts, int ms)
{
    for (int i = 0; i < attempts; ++i) {
        if (request(command, slot, ms))
            return true;
    }
    return false;
}

}  // namespace qk::test
