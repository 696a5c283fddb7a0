#pragma once

// A running simulated device: the device, its links, its network module and
// its front panel. quillon-sim's main() builds one; tests may embed one.

#include "SimDevice.h"
#include "SimFrontPanel.h"
#include "SimOptions.h"

#include <QObject>
#include <QTcpServer>

#include <functional>
#include <memory>

namespace qk {

class SimConfigServer;
class SimConnection;
class SimPtyLink;
class SimTcpServer;
class SimUdpLink;

class SimApp : public QObject
{
    Q_OBJECT
public:
    SimApp(const DeviceModel &model, const SimOptions &options, QObject *parent = nullptr);
    ~SimApp() override;

    // Opens every link the options ask for; on failure nothing stays open.
    bool start(QString *error);

    SimDevice &device() { return m_device; }
    quint16 tcpPort() const;
    int tcpClientCount() const;
    quint16 udpPort() const;
    QString udpAddress() const { return m_options.udp.address.toString(); }
    quint16 configPort() const;
    quint16 controlPort() const;
    QString ptyPath() const;

    // Runs one front-panel line and sends the resulting replies to every client.
    SimFrontPanel::Result panel(const QString &line);
    // Where status lines go (default: nowhere).
    void setLog(std::function<void(const QString &)> log) { m_log = std::move(log); }

signals:
    void quitRequested();

private:
    void watch(SimConnection *connection);
    void broadcast(const QStringList &replies);
    void acceptControl();
    void log(const QString &line) const;

    SimOptions m_options;
    SimDevice m_device;
    SimFrontPanel m_panel;
    std::unique_ptr<SimTcpServer> m_tcp;
    std::unique_ptr<SimUdpLink> m_udp;
    std::unique_ptr<SimPtyLink> m_pty;
    std::unique_ptr<SimConfigServer> m_config;
    std::unique_ptr<QTcpServer> m_control;
    std::function<void(const QString &)> m_log;
    qsizetype m_serialLogged = 0;
};

} // namespace qk
