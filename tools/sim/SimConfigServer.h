#pragma once

#include "SimConfigModule.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

namespace qk {

// The UDP configuration port of the simulated network module. Replies go to
// the address and port each request came from. After a restart request the
// module is deaf for `restartMs` milliseconds, as while it boots.
class SimConfigServer : public QObject
{
    Q_OBJECT
public:
    SimConfigServer(
        SimState &state, const SimModuleOptions &options, int restartMs, QObject *parent = nullptr);

    bool bind(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return m_socket.localPort(); }
    SimConfigModule &module() { return m_module; }

signals:
    void restarted();

private:
    void readPending();

    SimConfigModule m_module;
    QUdpSocket m_socket;
    int m_restartMs;
    QElapsedTimer m_sinceRestart;
};

} // namespace qk
