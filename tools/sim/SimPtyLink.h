#pragma once

#include "SimFaultOptions.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace qk {

class SimConnection;
class SimDevice;

// The device on a serial line: the simulator holds the master end of a
// pseudo-terminal and clients open its device end (e.g. /dev/pts/5) like a
// serial port. An optional symbolic link gives the device end a fixed name.
class SimPtyLink : public QObject
{
    Q_OBJECT
public:
    SimPtyLink(SimDevice &device, const SimFaultOptions &faults, QObject *parent = nullptr);
    ~SimPtyLink() override;

    bool open(const QString &linkPath, QString *error);
    QString devicePath() const { return m_devicePath; }
    void broadcast(const QStringList &replies);
    SimConnection *connection() const { return m_connection.get(); }

private:
    void readMaster();
    void write(const QByteArray &bytes);

    int m_master = -1;
    int m_slave = -1;
    QString m_devicePath;
    QString m_linkPath;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<SimConnection> m_connection;
};

} // namespace qk
