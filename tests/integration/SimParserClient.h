#pragma once

// The application's side of a conversation with the simulator for tests: the
// device state and reply parser fed from a TCP, UDP or serial (pseudo-terminal)
// link, and a request that waits for its reply slot like the application does.

#include "config/DeviceModel.h"
#include "link/DeviceState.h"
#include "link/ReplyParser.h"

#include <QObject>
#include <QSerialPort>
#include <QTcpSocket>
#include <QUdpSocket>

#include <functional>
#include <memory>

namespace qk {
class SimApp;
}

namespace qk::test {

class SimParserClient : public QObject
{
public:
    enum class Link { Tcp, Udp, Pty };

    explicit SimParserClient(const DeviceModel &model);

    bool open(Link link, SimApp &sim, QString *error);
    void send(const QString &command);
    // Empties the slot, sends the command and waits until the parser fills the slot.
    // A closed TCP connection is opened again first, as the application does.
    bool request(const QString &command, QString DeviceState::*slot, int ms = 3000);
    // request() repeated until an answer comes (for links that lose replies).
    bool requestWithRetries(const QString &command, QString DeviceState::*slot, int attempts, int ms);
    int reconnects() const { return m_reconnects; }
    static bool waitFor(const std::function<bool()> &ready, int ms = 3000);

    DeviceState state;
    ReplyParser parser;
    QByteArray received;  // everything that came in, for failure messages

private:
    void take(const QByteArray &bytes);

    DeviceModel m_model;
    std::unique_ptr<QTcpSocket> m_tcp;
    std::unique_ptr<QUdpSocket> m_udp;
    std::unique_ptr<QSerialPort> m_serial;
    quint16 m_udpPort = 0;
    quint16 m_tcpPort = 0;
    int m_reconnects = 0;
};

}  // namespace qk::test
