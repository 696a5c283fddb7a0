#include "CliSession.h"

#include "CliOptions.h"

#include "config/AppFolders.h"
#include "config/SettingsFile.h"
#include "config/TextHelpers.h"
#include "i18n/LanguageText.h"
#include "link/CommandText.h"

#include <QDir>
#include <QEventLoop>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// A key as its device file names it: a serial port with three digits, a MAC address without
// ":" in lower case; so 3 finds 003 and 001a2b3c4d5e finds 00:1A:2B:3C:4D:5E.
QString keyForm(const QString &key)
{
    const QString k = key.trimmed();
    if (!k.isEmpty() && k.size() <= 3)
        return u"%1"_s.arg(LeadingInt(k), 3, 10, QChar(u'0'));
    return QString(k).remove(u':').toLower();
}

bool sameKey(const QString &a, const QString &b)
{
    return !a.trimmed().isEmpty() && keyForm(a) == keyForm(b);
}

} // namespace

CliSession::CliSession(QObject *parent)
    : QObject(parent)
    , parser(state, link.parameters(), replyContext())
    , sequencer(state, link, sender, readContext())
{
    parser.AttachTo(link);
    // The tap sees the text first and hands it on to the parser.
    link.setReplySink(&tap);
    pollTimer.setInterval(kPollIntervalMs);
    pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&pollTimer, &QTimer::timeout, this, [this] {
        sequencer.MainPollTick();
        emit ticked();
    });
}

ReplyContext CliSession::replyContext()
{
    ReplyContext c;
    c.selectedModel = [this]() -> const DeviceModel & { return catalogue.at(registry.SelectedModel); };
    c.storedWalls = [this]() -> const QList<VideoWall> * {
        const DeviceRecord *record = registry.selectedRecord();
        return record ? &record->VideoWalls : nullptr;
    };
    return c;
}

StateReadContext CliSession::readContext()
{
    StateReadContext c;
    c.pollConnection = [this] { return settings.PollConnection != 0; };
    c.deviceSelected = [this] { return registry.SelectedDevice != 0; };
    c.isSelectedModelName = [this](const QString &name) { return isSelectedModelName(name); };
    c.storeInternalName = [this](const QString &name) {
        if (DeviceRecord *record = registry.selectedRecord())
            record->InternalName = name;
    };
    c.adminMode = [] { return true; };
    c.showAudioToUser = [this] { return settings.USERShowAudio != 0; };
    return c;
}

void CliSession::load(const QString &settingsFile, const QString &logPath)
{
    const QString folder = ApplicationFolder();
    language.ListLanguages(folder);
    LoadSettings(settings, SettingsPath(settingsFile), language.LanguageCodes, catalogue,
        QDir(folder).filePath(CatalogueFileName()), registry, target);
    language.ApplyLanguage(messages, settings.Tongue, {}, folder);
    serialPorts.setExplicitPaths(settings.ComPortPaths);
    link.parameters().ExchangeLogPath = logPath;
}

bool CliSession::selectDevice(const CliOptions &options, QString &error)
{
    int index = 0;
    if (!options.deviceKey.isEmpty()) {
        for (int k = 1; k < registry.KnownDevices.size(); ++k) {
            const DeviceRecord &record = registry.KnownDevices.at(k);
            if (record.Typ != 0 && sameKey(record.MAC, options.deviceKey)) {
                index = k;
                break;
            }
        }
        if (index == 0) {
            error = u"no known device has the key \"%1\" (see quillon-cli devices)"_s.arg(options.deviceKey);
            return false;
        }
    } else if (!options.modelName.isEmpty()) {
        const int typ = FindModel(catalogue, options.modelName, {});
        if (typ == 0) {
            error = u"the catalogue has no model \"%1\" (see quillon-cli models)"_s.arg(options.modelName);
            return false;
        }
        // A device of this run only: it has no key, so nothing of it is ever written.
        DeviceRecord record;
        registry.ClearDeviceRecord(record);
        record.Typ = typ;
        record.LastCONN = options.connection;
        registry.KnownDevices.append(record);
        index = int(registry.KnownDevices.size()) - 1;
    } else {
        index = registry.SelectedDevice;
        if (index == 0) {
            error = u"no device given and none used last: use --device KEY or --model NAME --connect TEXT"_s;
            return false;
        }
    }
    registry.SelectDevice(index, target);
    if (!options.connection.isEmpty())
        target.SelectLinkParameters(options.connection);
    return true;
}

bool CliSession::isSelectedModelName(const QString &factoryName) const
{
    return registry.SelectedModel != 0 && !factoryName.isEmpty()
        && FindModel(catalogue, {}, factoryName) == registry.SelectedModel;
}

bool CliSession::wrongModel() const
{
    const QString &name = state.ReplyFactoryDevName;
    return !name.trimmed().isEmpty() && !isSelectedModelName(name);
}

QString CliSession::wrongModelText() const
{
    return u"wrong device model: the device answers as \"%1\", the device selected is a %2"_s.arg(
        state.ReplyFactoryDevName.trimmed(), catalogue.at(registry.SelectedModel).model);
}

QString CliSession::linkProblem()
{
    link.IndicateLinkState(registry.SelectedDevice != 0, state.ReadProgress, state.RouteChanged != 0);
    QString text = link.indication().text;
    if (!link.exchangeLine().isEmpty())
        text += u" (%1)"_s.arg(link.exchangeLine());
    return text;
}

int CliSession::connectDevice(int timeoutMs, QString &error)
{
    QElapsedTimer clock;
    clock.start();
    while (state.ReplyFactoryDevName.isEmpty() && clock.elapsed() < timeoutMs) {
        const qint64 left = timeoutMs - clock.elapsed();
        // A probe whose answer is lost is sent again about once a second.
        const int waits = int(std::clamp<qint64>(left / 100, 1, 10));
        sender.SendAndWait(CommandText::GetSysFactoryDevName(), state.ReplyFactoryDevName, waits, true);
    }
    if (state.ReplyFactoryDevName.isEmpty()) {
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
    int result = kExitNoLink;
    const auto done = connect(&sequencer, &StateReadSequencer::fullReadCompleted, &loop, [&] {
        result = kExitOk;
        loop.quit();
    });
    const auto check = connect(this, &CliSession::ticked, &loop, [&] {
        if (link.parameters().LinkStatus == 3 && wrongModel()) {
            result = kExitWrongModel;
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    state.ReadProgress = 1;
    startPolling();
    loop.exec();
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
    return PickLanguageText(text, settings.Tongue).trimmed();
}

StateReport::Identity CliSession::identity() const
{
    StateReport::Identity id;
    id.model = catalogue.at(registry.SelectedModel).model;
    id.factoryName = state.ReplyFactoryDevName.trimmed();
    if (const DeviceRecord *record = registry.selectedRecord()) {
        id.deviceName = record->InternalName.trimmed();
        id.connection = record->LastCONN;
    }
    const LinkParameters &p = link.parameters();
    if (p.LinkKind == u"tcp"_s)
        id.connection = u"tcp %1 %2"_s.arg(p.HostAddress).arg(p.HostPort);
    else if (p.LinkKind == u"com"_s)
        id.connection = u"com %1 %2"_s.arg(p.ComPort).arg(p.ComBaud);
    return id;
}

} // namespace qk
