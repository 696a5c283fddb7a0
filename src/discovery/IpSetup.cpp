/*
 * Reads and rewrites one network module's IP settings as a tick-driven state machine over one
 * shared datagram socket. startRead() searches the LAN for the MAC, then binds and sends a read
 * request; tick() waits for the matching parameter reply or a time-out. startWrite() needs such a
 * read, sends the write and, after a countdown, the restart; after another countdown it searches
 * and reads again with m_verifying set, and finishRead() compares the result with what was
 * written.
 */
#include "discovery/IpSetup.h"

#include "platform/DatagramSocket.h"

namespace qk {

using namespace Qt::StringLiterals;

IpSetup::IpSetup(
    DatagramSocket &socket, LocalAddressSource &addresses, std::function<bool(const QString &)> knownName)
    : m_socket(socket)
    , m_search(socket, addresses)
    , m_knownName(std::move(knownName))
{ }

bool IpSetup::busy() const
{
    switch (m_state) {
    case State::Searching:
    case State::WaitingParameters:
    case State::WaitingBeforeRestart:
    case State::Restarting:
        return true;
    default:
        return false;
    }
}

bool IpSetup::startRead(const QString &macText)
{
    if (busy())
        return false;
    // A malformed MAC is refused without touching the state.
    const std::optional<QByteArray> mac = ParseMac(macText);
    if (!mac)
        return false;
    m_mac = *mac;
    m_verifying = false;
    startSearch();
    return true;
}

void IpSetup::startSearch()
{
    // An earlier run's results are cleared and the socket closed before the search, which was
    // built on the same socket.
    m_hasParameters = false;
    m_refusal.clear();
    m_host.clear();
    m_socket.close();
    const QByteArray mac = m_mac;
    m_search.start(
        m_endpoint,
        [this, mac](
            const DiscoveryReply &r) { return r.mac == mac && (!m_knownName || m_knownName(r.name)); },
        true);
    m_state = State::Searching;
    // A search that could not start is not Running, so its outcome is taken at once instead of on
    // the next tick.
    if (m_search.state() != LanSearch::State::Running)
        afterSearch();
}

bool IpSetup::startWrite(const IpParameters &values)
{
    if (busy())
        return false;
    if (!m_hasParameters) {
        m_refusal = u"the parameters were not read: nothing is written"_s;
        m_state = State::Refused;
        return false;
    }
    IpParameters v = values;
    // Whatever values holds, the name block is written back as last read.
    v.nameBlock = m_read.nameBlock; // written back as read
    if (!v.dhcp) {
        if (const IpCheck check = CheckStaticParameters(v); check != IpCheck::Ok) {
            m_refusal = IpCheckText(check);
            m_state = State::Refused;
            return false;
        }
    }
    m_written = v;
    m_refusal.clear();
    if (!m_socket.isBound() && !m_socket.bind(m_endpoint.localPort)) {
        m_state = State::PortInUse;
        return false;
    }
    sendToModule(IpWriteRequest(m_mac, m_credentials, v));
    m_countdown = kBeforeRestartTicks;
    m_state = State::WaitingBeforeRestart;
    return true;
}

void IpSetup::sendToModule(const QByteArray &datagram)
{
    m_socket.send(datagram, m_endpoint.target, m_endpoint.targetPort, m_from, m_interfaceIndex);
}

void IpSetup::afterSearch()
{
    switch (m_search.state()) {
    case LanSearch::State::NoAdapter:
        m_state = State::NoAdapter;
        return;
    case LanSearch::State::PortInUse:
        m_state = State::PortInUse;
        return;
    default:
        break;
    }
    if (m_search.found().isEmpty()) {
        m_state = State::NoDevice;
        return;
    }
    // The first accepted reply wins; its sender address and interface are kept so every later
    // request goes out the same way.
    const FoundReply &f = m_search.found().constFirst();
    m_ip = f.reply.ip;
    m_host = f.hostAddress;
    m_from = f.from;
    m_interfaceIndex = f.interfaceIndex;
    readParameters();
}

void IpSetup::readParameters()
{
    if (!m_socket.bind(m_endpoint.localPort)) {
        m_state = State::PortInUse;
        return;
    }
    sendToModule(IpReadRequest(m_mac, m_credentials));
    m_countdown = kParameterTicks;
    m_state = State::WaitingParameters;
}

void IpSetup::finishRead(const IpParameters &values)
{
    m_socket.close();
    m_read = values;
    m_hasParameters = true;
    if (!m_verifying) {
        m_state = State::Read;
        return;
    }
    m_verifying = false;
    const IpParameters &w = m_written;
    // For a DHCP write, reading DHCP back is enough; for a static one the three addresses must all
    // match. The name block is not compared.
    const bool same = w.dhcp
        ? values.dhcp
        : (!values.dhcp && values.ip == w.ip && values.mask == w.mask && values.gateway == w.gateway);
    m_state = same ? State::Applied : State::NotApplied;
}

void IpSetup::tick()
{
    if (m_inTick)
        return;
    m_inTick = true;
    switch (m_state) {
    case State::Searching:
        m_search.tick();
        if (!m_search.busy())
            afterSearch();
        break;
    case State::WaitingParameters:
        for (const Datagram &d : m_socket.takeReceived()) {
            if (const auto values = ParseParameterReply(d.data, m_mac, m_ip)) {
                finishRead(*values);
                // Only the first reply that parses is used; the rest of this batch is dropped.
                break;
            }
        }
        // The decrement runs only while still waiting; with the test below zero, a countdown of N
        // times out on tick N+1.
        if (m_state == State::WaitingParameters && --m_countdown < 0) {
            m_socket.close();
            m_verifying = false;
            m_state = State::NoParameters;
        }
        break;
    case State::WaitingBeforeRestart:
        // Here the test is at zero, so a countdown of 3 sends the restart on the third tick.
        if (--m_countdown <= 0) {
            sendToModule(IpRestartRequest(m_mac, m_credentials));
            m_socket.close();
            m_countdown = kRestartTicks;
            m_state = State::Restarting;
        }
        break;
    case State::Restarting:
        if (--m_countdown <= 0) {
            // Setting m_verifying before the search makes the next read a check of the write.
            m_verifying = true;
            startSearch();
        }
        break;
    default:
        break;
    }
    m_inTick = false;
}

} // namespace qk
