/*
 * Builds the client's session around the application's device core and drives it without a window.
 * The constructor wires the platform services, the switch log, the routing watcher and gate, the
 * reply tap and a 50 ms poll timer. selectDevice relies on the known devices that load reads, and
 * connectDevice and readState then talk to whatever link selectDevice chose. connectDevice probes
 * for the factory name in a blocking loop. readState runs the poll inside a local event loop until
 * a full read completes, the device turns out to be another model, or the deadline passes.
 */
#include "CliSession.h"

#include "CliOptions.h"

#include "base/TextNumbers.h"
#include "config/AppFolders.h"
#include "i18n/LanguageText.h"
#include "link/CommandText.h"
#include "platform/UserName.h"

#include <QDir>
#include <QEventLoop>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// A key as its device file names it: a serial port with three digits, a MAC address without
// ":" in lower case; so 3 finds 003 and 001a2b3c4d5e finds 00:1A:2B:3C:4D:5E.
QString keyForm(const QString &key)
{
    // Keys of one to three characters go through LeadingInt and zero padding, so "12" and "012"
    // both become "012". Longer keys only lose their colons and case.
    const QString k = key.trimmed();
    if (!k.isEmpty() && k.size() <= 3)
        return u"%1"_s.arg(LeadingInt(k), 3, 10, QChar(u'0'));
    return QString(k).remove(u':').toLower();
}

} // namespace

bool SameDeviceKey(const QString &a, const QString &b)
{
    // A blank key never matches, so it cannot equal the empty MAC of a record made from --model.
    return !a.trimmed().isEmpty() && keyForm(a) == keyForm(b);
}

CliSession::CliSession(const QString &settingsFile, QObject *parent)
    : QObject(parent)
    , device({ transports, wait, serialPorts }, ApplicationFolder(), SettingsPath(settingsFile), 1)
    , switchLog(SwitchLogFolder(device.settingsPath))
    , routingWatcher(device, switchLog, CurrentUserName())
    , routingGate(device, switchLog, CurrentUserName())
{
    routingGate.attachWatcher(routingWatcher);
    // The tap sees the text first and hands it on to the parser.
    device.link.setReplySink(&tap);
    // Each tick advances the main poll, then emits ticked, which readState uses to check for a
    // wrong model.
    pollTimer.setInterval(kPollIntervalMs);
    pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&pollTimer, &QTimer::timeout, this, [this] {
        device.sequencer.MainPollTick();
        emit ticked();
    });
}

void CliSession::load(const QString &logPath)
{
    device.loadConfiguration();
    device.applyLanguage();
    device.setExchangeLogPath(logPath);
}

bool CliSession::selectDevice(const CliOptions &options, QString &error)
{
    int index = 0;
    if (!options.deviceKey.isEmpty()) {
        // Entry 0 is never a device, so index 0 means "none". Records with Typ 0 are skipped, and
        // the first matching key wins.
        for (int k = 1; k < device.registry.KnownDevices.size(); ++k) {
            const DeviceRecord &record = device.registry.KnownDevices.at(k);
            if (record.Typ != 0 && SameDeviceKey(record.MAC, options.deviceKey)) {
                index = k;
                break;
            }
        }
        if (index == 0) {
            error = u"no known device has the key \"%1\" (see quillon-cli devices)"_s.arg(options.deviceKey);
            return false;
        }
    } else if (!options.modelName.isEmpty()) {
        const int typ = FindModel(device.catalogue, options.modelName, {});
        if (typ == 0) {
            error = u"the catalogue has no model \"%1\" (see quillon-cli models)"_s.arg(options.modelName);
            return false;
        }
        // A device of this run only: it has no key, so nothing of it is ever written.
        DeviceRecord record;
        // The record is cleared, then given its model and connection, and appended; its index is
        // the last one.
        device.registry.ClearDeviceRecord(record);
        record.Typ = typ;
        record.LastCONN = options.connection;
        device.registry.KnownDevices.append(record);
        index = int(device.registry.KnownDevices.size()) - 1;
    } else {
        index = device.registry.SelectedDevice;
        if (index == 0) {
            error = u"no device given and none used last: use --device KEY or --model NAME --connect TEXT"_s;
            return false;
        }
    }
    device.registry.SelectDevice(index, device.selectionTarget);
    // Applied after SelectDevice so that --connect overrides the link parameters taken from the
    // record.
    if (!options.connection.isEmpty())
        device.selectionTarget.SelectLinkParameters(options.connection);
    return true;
}

bool CliSession::isSelectedModelName(const QString &factoryName) const
{
    return device.isSelectedModelName(factoryName);
}

bool CliSession::wrongModel() const
{
    const QString &name = device.state.ReplyFactoryDevName;
    // A blank name means no answer yet, which does not count as a wrong model.
    return !name.trimmed().isEmpty() && !isSelectedModelName(name);
}

QString CliSession::wrongModelText() const
{
    return u"wrong device model: the device answers as \"%1\", the device selected is a %2"_s.arg(
        device.state.ReplyFactoryDevName.trimmed(), device.catalogue.at(device.registry.SelectedModel).model);
}

QString CliSession::linkProblem()
{
    // The indicator is refreshed first so its text matches the current selection, read progress
    // and route change.
    device.link.IndicateLinkState(
        device.registry.SelectedDevice != 0, device.state.ReadProgress, device.state.RouteChanged != 0);
    QString text = device.link.indication().text;
    if (!device.link.exchangeLine().isEmpty())
        text += u" (%1)"_s.arg(device.link.exchangeLine());
    return text;
}

int CliSession::connectDevice(int timeoutMs, QString &error)
{
    QElapsedTimer clock;
    clock.start();
    // The waits per probe follow the time left, between 1 and 10: 10000 ms left gives 10, 350
    // gives 3, and 50 gives 1. The loop can end up to one probe past timeoutMs.
    while (device.state.ReplyFactoryDevName.isEmpty() && clock.elapsed() < timeoutMs) {
        const qint64 left = timeoutMs - clock.elapsed();
        // A probe whose answer is lost is sent again about once a second.
        const int waits = int(std::clamp<qint64>(left / 100, 1, 10));
        device.sender.SendAndWait(
            CommandText::GetSysFactoryDevName(), device.state.ReplyFactoryDevName, waits, true);
    }
    if (device.state.ReplyFactoryDevName.isEmpty()) {
        error = u"no answer from the device at \"%1\": %2"_s.arg(identity().connection, linkProblem());
        return kExitNoLink;
    }
    if (wrongModel()) {
        error = wrongModelText();
        return kExitWrongModel;
    }
    return kExitOk;
}

void CliSession::startPolling()
{
    pollTimer.start();
}

void CliSession::stopPolling()
{
    pollTimer.stop();
}

int CliSession::readState(int timeoutMs, QString &error)
{
    QEventLoop loop;
    // Starts as kExitNoLink, so a quit by the deadline returns kExitNoLink.
    int result = kExitNoLink;
    const auto done = connect(&device.sequencer, &StateReadSequencer::fullReadCompleted, &loop, [&] {
        result = kExitOk;
        loop.quit();
    });
    const auto check = connect(this, &CliSession::ticked, &loop, [&] {
        // The model is judged on a tick only when the link status is 3.
        if (device.link.parameters().LinkStatus == 3 && wrongModel()) {
            result = kExitWrongModel;
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    device.state.ReadProgress = 1;
    startPolling();
    loop.exec();
    // The poll is stopped and both connections are dropped before the locals they capture by
    // reference go out of scope.
    stopPolling();
    disconnect(done);
    disconnect(check);
    if (result == kExitWrongModel)
        error = wrongModelText();
    else if (result == kExitNoLink)
        error = u"the state read did not complete: %1"_s.arg(linkProblem());
    return result;
}

QString CliSession::localText(const QString &text) const
{
    // Trimmed so that the catalogue's padding does not show in the client's output.
    return PickLanguageText(text, device.settings.Tongue).trimmed();
}

StateReport::Identity CliSession::identity() const
{
    StateReport::Identity id;
    id.model = device.catalogue.at(device.registry.SelectedModel).model;
    id.factoryName = device.state.ReplyFactoryDevName.trimmed();
    if (const DeviceRecord *record = device.registry.selectedRecord()) {
        id.deviceName = record->InternalName.trimmed();
        id.connection = record->LastCONN;
    }
    // A live tcp or com link replaces the record's LastCONN as "tcp HOST PORT" or "com PORT
    // SPEED"; any other link kind keeps the record's text.
    const LinkParameters &p = device.link.parameters();
    if (p.LinkKind == u"tcp"_s)
        id.connection = u"tcp %1 %2"_s.arg(p.HostAddress).arg(p.HostPort);
    else if (p.LinkKind == u"com"_s)
        id.connection = u"com %1 %2"_s.arg(p.ComPort).arg(p.ComBaud);
    return id;
}

} // namespace qk
