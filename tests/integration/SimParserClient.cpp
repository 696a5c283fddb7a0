/*
 * Runs the application's link, command sender and reply parser against a simulator inside a test.
 * The constructor makes this object the link's reply sink, so every reply goes through
 * ParseReplies: it keeps a copy in received, and the parser then updates state. open() only fills
 * in the link parameters. request() empties one DeviceState string, sends, and turns the Qt event
 * loop until the parser fills that string or the time runs out.
 */
#include "SimParserClient.h"

#include "SimApp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace qk::test {

SimParserClient::SimParserClient(const DeviceModel &model)
    : m_model(model)
    , m_link(m_transports, m_wait, m_serialPorts, m_messages)
    , parser(state, m_link.parameters(),
          ReplyContext { [this]() -> const DeviceModel & { return m_model; },
              []() -> const QList<VideoWall> * { return nullptr; } })
    , m_sender(m_link, m_wait)
{
    // Ports are sized from the model's input, output and audio output counts before the parser is
    // attached, so parsed replies have slots to fill.
    state.ResizeDeviceState(model.inputs, model.outputs, model.audiooutputs);
    parser.AttachTo(m_link);
    // Listen in on what arrives, then hand it on to the parser.
    m_link.setReplySink(this);
}

bool SimParserClient::waitFor(const std::function<bool()> &ready, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!ready() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Checked once more after the deadline, so a reply that arrived in the last slice still
    // counts.
    return ready();
}

void SimParserClient::ParseReplies(const QString &text)
{
    received += text;
    parser.ParseReplies(text);
}

void SimParserClient::open(Link link, SimApp &sim)
{
    LinkParameters &p = m_link.parameters();
    switch (link) {
    case Link::Tcp:
        p.LinkKind = QStringLiteral("tcp");
        p.HostAddress = QStringLiteral("127.0.0.1");
        p.HostPort = sim.tcpPort();
        break;
    case Link::Udp:
        p.LinkKind = QStringLiteral("udp");
        p.HostAddress = sim.udpAddress();
        p.HostPort = sim.udpPort();
        break;
    case Link::Pty:
        m_serialPorts.setExplicitPaths({ { 1, sim.ptyPath() } });
        p.LinkKind = QStringLiteral("com");
        p.ComPort = 1;
        p.ComBaud = QStringLiteral("115200");
        break;
    }
    // Stays false, so the first command opens the link rather than this call.
    p.LinkOpen = false;
}

void SimParserClient::send(const QString &command)
{
    m_sender.SendCommands(command, true);
}

bool SimParserClient::request(const QString &command, QString DeviceState::*slot, int waitCount)
{
    // As SendAndWait, but looking at the slot every few milliseconds instead of every 100 ms,
    // so that a long script runs at the simulator's pace.
    QString &reply = state.*slot;
    reply.clear();
    m_sender.SendCommands(command, true);
    // Example: the default waitCount of 30 waits 29 x 100 = 2900 ms, and a waitCount of 0 or 1 is
    // raised to one step of 100 ms.
    return waitFor([&reply] { return !reply.isEmpty(); }, std::max(1, waitCount - 1) * 100);
}

bool SimParserClient::requestWithRetries(
    const QString &command, QString DeviceState::*slot, int attempts, int waitCount)
{
    // Each attempt empties the slot again, so only an answer to the current attempt counts; zero
    // attempts return false without sending.
    for (int i = 0; i < attempts; ++i) {
        if (request(command, slot, waitCount))
            return true;
    }
    return false;
}

} // namespace qk::test
