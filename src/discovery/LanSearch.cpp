/*
 * Plans the discovery passes and runs the LAN search as a state machine advanced by tick() over a
 * DatagramSocket. start() clears earlier results, plans the passes and binds the socket only when
 * it was not bound yet, remembering this in m_boundHere so that finish() closes only a socket it
 * opened itself. Each pass spends one tick flushing old datagrams and sending the query, then
 * collects replies on each following tick until kTicksPerPass have run, then moves to the next
 * pass. Datagrams that do not parse as discovery replies are kept for takeOther().
 */
#include "discovery/LanSearch.h"

#include "platform/DatagramSocket.h"
#include "platform/LocalAddressSource.h"

namespace qk {

using namespace Qt::StringLiterals;

bool DiscoveryEndpoint::isBroadcast() const
{
    return target == QHostAddress(QHostAddress::Broadcast);
}

QList<DiscoveryPass> PlanDiscoveryPasses(
    const DiscoveryEndpoint &endpoint, LocalAddressSource &addresses, DatagramSocket &socket)
{
    QList<DiscoveryPass> passes;
    // Broadcast: one pass per broadcast-capable local address, sent from that address through its
    // interface and credited to it.
    if (endpoint.isBroadcast()) {
        for (const LocalAddress &a : addresses.broadcastAddresses())
            passes.append({ a.address, a.interfaceIndex, a.address.toString() });
        return passes;
    }
    // Unicast: the route is asked only which local address it would use; the pass itself leaves
    // from a null address so the route chooses, and an unroutable target yields no pass at all.
    const QHostAddress from = socket.routeTo(endpoint.target, endpoint.targetPort);
    if (!from.isNull())
        passes.append({ QHostAddress(), 0, from.toString() });
    return passes;
}

LanSearch::LanSearch(DatagramSocket &socket, LocalAddressSource &addresses)
    : m_socket(socket)
    , m_addresses(addresses)
{ }

bool LanSearch::start(
    const DiscoveryEndpoint &endpoint, std::function<bool(const DiscoveryReply &)> accept, bool stopWhenFound)
{
    if (busy())
        return false;
    m_endpoint = endpoint;
    m_accept = std::move(accept);
    m_stopWhenFound = stopWhenFound;
    m_found.clear();
    m_other.clear();
    m_error.clear();
    m_pass = 0;
    m_tick = 0;
    m_foundInPass = 0;
    m_passes = PlanDiscoveryPasses(endpoint, m_addresses, m_socket);
    // start() still returns true here and below: the caller reads NoAdapter or PortInUse from
    // state(), and because busy() is false, tick() then does nothing.
    if (m_passes.isEmpty()) {
        m_state = State::NoAdapter;
        return true;
    }
    // A socket the caller has already bound is used as it is and stays open after finish().
    m_boundHere = !m_socket.isBound();
    if (m_boundHere && !m_socket.bind(endpoint.localPort)) {
        m_error = m_socket.errorText();
        m_boundHere = false;
        m_state = State::PortInUse;
        return true;
    }
    m_state = State::Running;
    return true;
}

void LanSearch::stop()
{
    if (busy())
        finish(State::Done);
}

void LanSearch::finish(State state)
{
    // Only a socket bound by start() is closed.
    if (m_boundHere)
        m_socket.close();
    m_boundHere = false;
    m_state = state;
}

void LanSearch::collect()
{
    const DiscoveryPass &pass = m_passes.at(m_pass);
    const QString &host = pass.hostAddress;
    for (const Datagram &d : m_socket.takeReceived()) {
        const std::optional<DiscoveryReply> reply = ParseDiscoveryReply(d.data);
        if (!reply) {
            m_other.append(d.data);
            continue;
        }
        // Replies that parse but are rejected by accept are dropped; they are not kept with the
        // other datagrams.
        if (m_accept && !m_accept(*reply))
            continue;
        // Duplicates are matched on local address and MAC together, so one device answering
        // through two passes is listed once per local address.
        const bool duplicate = std::any_of(m_found.cbegin(), m_found.cend(),
            [&](const FoundReply &f) { return f.hostAddress == host && f.reply.mac == reply->mac; });
        if (duplicate)
            continue;
        m_found.append({ *reply, host, pass.from, pass.interfaceIndex });
        ++m_foundInPass;
    }
}

void LanSearch::tick()
{
    if (!busy())
        return;
    // Tick 0 of a pass sends, and ticks 1 to kTicksPerPass collect. With kTicksPerPass at 10, the
    // pass sends at m_tick 0, collects at m_tick 1 to 10, and after the tenth collect ++m_tick
    // gives 11, which resets m_tick to 0 for the next pass; a pass therefore takes 11 ticks.
    if (m_tick == 0) {
        const DiscoveryPass &pass = m_passes.at(m_pass);
        m_foundInPass = 0;
        m_socket.takeReceived(); // late answers to an earlier pass are not credited to this one
        m_socket.send(
            DiscoveryQuery(), m_endpoint.target, m_endpoint.targetPort, pass.from, pass.interfaceIndex);
        m_tick = 1;
        return;
    }
    collect();
    // With stopWhenFound the search ends on the first tick that credited a new reply, even in the
    // middle of a pass, and no later pass runs.
    if (m_stopWhenFound && m_foundInPass > 0) {
        m_tick = 0;
        finish(State::Done);
        return;
    }
    if (++m_tick <= kTicksPerPass)
        return;
    m_tick = 0;
    if (++m_pass >= m_passes.size())
        finish(State::Done);
}

QString LanSearch::progressText() const
{
    if (!busy() || m_tick == 0)
        return {};
    // m_tick runs from 1 after the send up to kTicksPerPass, so the number shown counts the
    // listening ticks of the current pass.
    return u"%1 - %2"_s.arg(m_passes.at(m_pass).hostAddress).arg(m_tick);
}

QList<QByteArray> LanSearch::takeOther()
{
    // The list is handed over and emptied, so each datagram is returned once.
    return std::exchange(m_other, {});
}

} // namespace qk
