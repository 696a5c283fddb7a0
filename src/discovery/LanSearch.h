#pragma once

#include "discovery/DiscoveryDatagrams.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

namespace qk {

class DatagramSocket;
class LocalAddressSource;

// Where discovery datagrams go: the target (a broadcast address, or one module's address),
// its port, and the local port the replies come back to.
struct DiscoveryEndpoint
{
    QHostAddress target = QHostAddress(QHostAddress::Broadcast);
    quint16 targetPort = kDiscoveryPort;
    quint16 localPort = kDiscoveryPort;

    bool isBroadcast() const;
};

// One send of the query: from which local address (null: the route chooses) through which
// interface, and the address the device's replies are credited to.
struct DiscoveryPass
{
    QHostAddress from;
    int interfaceIndex = 0;
    QString hostAddress;
};

// A broadcast target gets one pass per broadcast-capable interface; a unicast target one pass
// from the address that routes to it (loopback included). Empty when no pass is possible.
QList<DiscoveryPass> PlanDiscoveryPasses(
    const DiscoveryEndpoint &endpoint, LocalAddressSource &addresses, DatagramSocket &socket);

struct FoundReply
{
    DiscoveryReply reply;
    QString hostAddress; // the local address of the pass it answered
    QHostAddress from; // that pass's sending address and interface
    int interfaceIndex = 0;
};

// The LAN search: one pass per local address, each the query and ten ticks (100 ms) of
// listening; replies arriving during a pass are credited to it, a device's duplicates within
// a pass are kept once. Driven by tick(); nothing in it waits or runs events.
class LanSearch
{
public:
    enum class State { Idle, Running, Done, NoAdapter, PortInUse };

    static constexpr int kTickMs = 100;
    static constexpr int kTicksPerPass = 10;

    LanSearch(DatagramSocket &socket, LocalAddressSource &addresses);

    // Starts a search; false when one is running (nothing changes). accept decides which
    // replies count (null: all); with stopWhenFound the search ends at the tick in which the
    // first accepted reply came.
    bool start(const DiscoveryEndpoint &endpoint, std::function<bool(const DiscoveryReply &)> accept = {},
        bool stopWhenFound = false);
    void tick();
    void stop();

    State state() const { return m_state; }
    bool busy() const { return m_state == State::Running; }
    const QList<FoundReply> &found() const { return m_found; }
    // "<local address> - <tick>", empty when idle.
    QString progressText() const;
    QString errorText() const { return m_error; }
    // Datagrams that were not discovery replies, kept for the caller (the parameter replies).
    QList<QByteArray> takeOther();

private:
    void collect();
    void finish(State state);

    DatagramSocket &m_socket;
    LocalAddressSource &m_addresses;
    DiscoveryEndpoint m_endpoint;
    std::function<bool(const DiscoveryReply &)> m_accept;
    bool m_stopWhenFound = false;
    bool m_boundHere = false;
    State m_state = State::Idle;
    QList<DiscoveryPass> m_passes;
    int m_pass = 0;
    int m_tick = 0; // 0: the query is still to be sent
    int m_foundInPass = 0;
    QList<FoundReply> m_found;
    QList<QByteArray> m_other;
    QString m_error;
};

} // namespace qk
