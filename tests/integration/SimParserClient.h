#pragma once

// The application's side of a conversation with the simulator for tests: its
// link (serial, TCP or UDP transport), command sender and reply parser, set
// up as the application sets them up for a selected device.

#include "config/DeviceModel.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "link/ReplyParser.h"
#include "link/ReplySink.h"
#include "platform/QtTransportFactory.h"
#include "platform/QtWaitService.h"
#include "platform/SerialPortList.h"

#include <QObject>

#include <functional>

namespace qk {
class SimApp;
}

namespace qk::test {

class SimParserClient : public QObject, private ReplySink
{
public:
    enum class Link { Tcp, Udp, Pty };

    explicit SimParserClient(const DeviceModel &model);

    // Points the link at the simulator; it opens with the first command.
    void open(Link link, SimApp &sim);
    void send(const QString &command);
    // Empties the slot, sends the command and waits up to (waitCount - 1) x 100 ms for the slot.
    bool request(const QString &command, QString DeviceState::*slot, int waitCount = 30);
    // request() repeated until an answer comes (for links that lose replies).
    bool requestWithRetries(const QString &command, QString DeviceState::*slot, int attempts, int waitCount);
    static bool waitFor(const std::function<bool()> &ready, int ms = 3000);

    QString linkText() const { return m_link.exchangeLine(); }

private:
    void ParseReplies(const QString &text) override;

    DeviceModel m_model;
    QtTransportFactory m_transports;
    QtWaitService m_wait;
    SerialPortList m_serialPorts;
    Messages m_messages;
    qk::Link m_link;

public:
    DeviceState state;
    ReplyParser parser;
    QString received; // everything that came in, for failure messages

private:
    CommandSender m_sender;
};

} // namespace qk::test
