#pragma once

#include "discovery/LanSearch.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace qk {

// Reads and writes the IP parameters of one network module, addressed by its MAC: a search
// for the module (stopping when it answers), then the read request and its parameter reply; a
// write is the write request, a pause, the restart request, a wait for the module to boot and
// a read whose values are compared with the ones written. Driven by tick() (100 ms); every
// wait is a countdown of ticks.
class IpSetup
{
public:
    enum class State {
        Idle,
        Searching,
        WaitingParameters,
        WaitingBeforeRestart,
        Restarting,
        Read, // the parameters of this read are there
        Applied, // the re-read after a write shows the values written
        NotApplied, // the module answered the re-read with other values (credentials refused?)
        NoDevice, // no discovery answer from this MAC
        NoParameters, // no parameter reply
        NoAdapter,
        PortInUse,
        Refused, // the write was not sent (nothing read yet, or values refused)
    };

    static constexpr int kTickMs = LanSearch::kTickMs;
    static constexpr int kParameterTicks = 10; // 1 s for the parameter reply
    static constexpr int kBeforeRestartTicks = 5; // 0.5 s between write and restart
    static constexpr int kRestartTicks = 30; // 3 s for the module to boot

    // accept: whether a discovery reply's factory name belongs to a known model.
    IpSetup(DatagramSocket &socket, LocalAddressSource &addresses,
        std::function<bool(const QString &)> knownName);

    void setEndpoint(const DiscoveryEndpoint &endpoint) { m_endpoint = endpoint; }
    void setCredentials(const ModuleCredentials &credentials) { m_credentials = credentials; }

    // False while busy or for a malformed MAC.
    bool startRead(const QString &macText);
    // Needs the parameters of the last read (never writes values it did not read). False, with
    // the state Refused and refusal() set, when the values cannot be written.
    bool startWrite(const IpParameters &values);
    void tick();

    State state() const { return m_state; }
    bool busy() const;
    // True after a read completed and until the next read starts: the write may be offered.
    bool hasParameters() const { return m_hasParameters; }
    const IpParameters &parameters() const { return m_read; }
    // The IP as the module reported it in discovery (raw bytes) and its text.
    const Ipv4Bytes &deviceIp() const { return m_ip; }
    QString hostAddress() const { return m_host; }
    QString refusal() const { return m_refusal; }
    QString errorText() const { return m_search.errorText(); }
    QString progressText() const { return m_search.progressText(); }

private:
    void startSearch();
    void afterSearch();
    void sendToModule(const QByteArray &datagram);
    void readParameters();
    void finishRead(const IpParameters &values);

    DatagramSocket &m_socket;
    LanSearch m_search;
    std::function<bool(const QString &)> m_knownName;
    DiscoveryEndpoint m_endpoint;
    ModuleCredentials m_credentials;
    QByteArray m_mac;
    State m_state = State::Idle;
    int m_countdown = 0;
    bool m_inTick = false;
    bool m_hasParameters = false;
    bool m_verifying = false; // this read checks a write
    IpParameters m_read;
    IpParameters m_written;
    Ipv4Bytes m_ip {};
    QString m_host;
    QHostAddress m_from; // the pass the module answered through
    int m_interfaceIndex = 0;
    QString m_refusal;
};

} // namespace qk
