#pragma once

#include "ReplyTap.h"
#include "StateReport.h"

#include "operator/RoutingGate.h"
#include "operator/RoutingWatcher.h"
#include "operator/SwitchLog.h"
#include "platform/QtTransportFactory.h"
#include "platform/QtWaitService.h"
#include "platform/SerialPortList.h"
#include "session/DeviceSession.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace qk {

struct CliOptions;

// Two device keys name the same device: a serial port with or without its leading zeros
// (3, 003), a MAC address with or without ":" in any case.
bool SameDeviceKey(const QString &a, const QString &b);

// The client's composition: the Qt platform services, the application's device session (its
// catalogue, settings, known devices, device state and link), and the main poll on its own
// 50 ms timer.
class CliSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 50;

    // settingsFile: as the application's /i: (empty: the default settings file).
    explicit CliSession(const QString &settingsFile = {}, QObject *parent = nullptr);

    // Loads the languages, the catalogue, the known devices and the settings as the application
    // does at start-up (which selects the device used last) and applies the language of the
    // settings to the messages. Nothing is written back but the device's file, by the commands
    // that name presets, inputs, outputs and the device.
    void load(const QString &logPath);
    // Selects the device the options name, or keeps the one used last; false with a message
    // when there is none.
    bool selectDevice(const CliOptions &options, QString &error);
    // Asks the device for its factory name until it answers or the time is up.
    // Returns kExitOk, kExitNoLink or kExitWrongModel (with a message).
    int connectDevice(int timeoutMs, QString &error);
    // Runs the main poll until one full read completes. Returns kExitOk, kExitNoLink or
    // kExitWrongModel (with a message).
    int readState(int timeoutMs, QString &error);

    void startPolling();
    void stopPolling();
    // The factory name names the selected device's model.
    bool isSelectedModelName(const QString &factoryName) const;
    // The device answers, but as another model.
    bool wrongModel() const;
    // Why there is no link: the link indicator's text and the exchange line's error, if any.
    QString linkProblem();
    QString wrongModelText() const;
    StateReport::Identity identity() const;
    // A catalogue text in the language of the settings.
    QString localText(const QString &text) const;

    QtTransportFactory transports;
    QtWaitService wait;
    SerialPortList serialPorts;
    // The client's device: the application's core, an administrator's view of it.
    DeviceSession device;
    // Every routing change, the client's own and those its poll sees made at the device.
    SwitchLog switchLog;
    RoutingWatcher routingWatcher;
    // Every switch the client sends goes through it: locks, log lines, undo.
    RoutingGate routingGate;
    ReplyTap tap { device.parser };
    QTimer pollTimer;

signals:
    // After every tick of the main poll.
    void ticked();
};

} // namespace qk
