#pragma once

#include "operator/SwitchLog.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

namespace qk {

class DeviceSession;
struct DeviceRecord;

// The key a log line names a device by: its registry key (DeviceRecord::MAC), or for a device
// without one (given only by a connection, as the client allows) its connection string.
QString SwitchLogDeviceKey(const DeviceRecord &record);

// Logs the routing changes nobody in this program made: compares every routing the state read
// reads with the one it read before and appends each difference as a panel line. Changes this
// program sends are announced first with expect(), so that their read-back is not taken for a
// switch at the device. The first read after a device is selected only sets the routing
// compared with.
class RoutingWatcher : public QObject
{
    Q_OBJECT

public:
    // Routing reads an expectation waits for its route before it is dropped: the read that was
    // under way when the switch went out may still show the routing before it.
    static constexpr int kExpectedReads = 3;

    // user: the operating-system user the lines name.
    RoutingWatcher(DeviceSession &session, SwitchLog &log, const QString &user, QObject *parent = nullptr);

    // Announces a switch of the selected device's output to input; call it before sending, as
    // a routing read may complete during the send's wait.
    void expect(int output, int input);
    // The changes the next routing read finds are logged with source and batch instead of as
    // panel changes (a preset recall, which the device applies as a whole). Call it before
    // sending; reads that find no change (one asked before the recall went out) pass the credit
    // on, for up to kExpectedReads reads.
    void creditNextRead(SwitchSource source, const QString &batch);
    // Compares the device state's routing with the last one read now, as a routing read does.
    void routingRead();

    // true once a routing of the selected device has been read since it was selected.
    bool hasRouting() const;

signals:
    // Lines were logged (or could not be: logFailed).
    void logged(const QList<SwitchLogEntry> &entries);
    void logFailed(const QString &error);

private:
    struct Expected
    {
        int input = 0;
        int readsLeft = kExpectedReads;
    };

    DeviceSession &m_session;
    SwitchLog &m_log;
    QString m_user;
    QList<int> m_route; // 1-based, as last read
    int m_selection = 0; // DeviceState::selectionCount of m_route; 0: none read
    QMap<int, Expected> m_expected;
    struct Credit
    {
        SwitchSource source = SwitchSource::Panel;
        QString batch;
        int readsLeft = kExpectedReads;
    };
    std::optional<Credit> m_credit;
};

} // namespace qk
