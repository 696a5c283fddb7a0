#include "CliCommands.h"

#include "Version.h"

#include "CliOptions.h"
#include "CliSession.h"
#include "CredentialsCommand.h"
#include "LogCommand.h"
#include "MvCliCommand.h"
#include "SettingsReport.h"
#include "StateReport.h"
#include "WallsReport.h"

#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "config/OptionList.h"
#include "discovery/KeychainCredentialStore.h"
#include "link/CommandText.h"
#include "link/DeviceCommands.h"
#include "peripherals/PassThrough.h"
#include "peripherals/RelayReadSequencer.h"
#include "presets/NameCopies.h"
#include "presets/PresetStore.h"
#include "session/DeviceSession.h"
#include "settings/DevicePages.h"
#include "settings/SettingsReadSequencer.h"
#include "videowall/WallEditModel.h"
#include "videowall/WallFile.h"
#include "videowall/WallReadSequencer.h"
#include "videowall/WallUpload.h"
#include "videowall/WallUploadRunner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

std::atomic_bool g_stopRequested = false;

QString modelSize(const DeviceModel &m)
{
    QString text = u"%1 inputs, %2 outputs"_s.arg(m.inputs).arg(m.outputs);
    if (m.audiooutputs > 0)
        text += u", %1 audio outputs"_s.arg(m.audiooutputs);
    return text;
}

// Replies of the kinds the main poll asks for; the state changes they bring are shown anyway.
bool answersPoll(const QString &line)
{
    static const QRegularExpression poll(
        u"^(SYS (SIZE|ROUTE-MATRIX|DEVNAME|FACTORYDEVNAME)|IN STATE|OUT STATE|OUT LRAUDIO|OUT MVINPUT|"
        "OUT\\S+ (TVWALL|MV-ENABLE|MV-SHOWWIN\\d))\\b"_s);
    return poll.match(line).hasMatch();
}

// The codes of an option list, for an error that names the valid choices.
QString codesOf(const OptionList &options)
{
    QStringList codes;
    for (int k = 1; k <= OptionCount(options); ++k)
        codes += options.at(k).Key.split(u'|');
    return codes.join(u", "_s);
}

// The key of the option that holds the code given for the option named; false with a message
// when the model has no such option.
bool keyOf(
    const OptionList &options, const QString &option, const QString &code, QString &key, QString &error)
{
    if (code.isEmpty())
        return true;
    if (OptionCount(options) == 0) {
        error = u"the model offers no choice for --%1"_s.arg(option);
        return false;
    }
    const int k = FindOption(options, code);
    if (k == 0) {
        error = u"unknown --%1 code \"%2\": choose one of %3"_s.arg(option, code, codesOf(options));
        return false;
    }
    key = options.at(k).Key;
    return true;
}

// What the system, input and output commands will apply, checked against the model before
// anything is sent.
struct PageChoices
{
    bool hasReserve = false;
    ReserveChoice reserve;
    QString audio;
    QString resolution;
    QString mode;
    QString noSignal;
    QString rotation;
    QString pattern;
};

bool reserveOf(
    const DeviceModel &m, int inputCount, const QString &text, ReserveChoice &choice, QString &error)
{
    const QString kind = text.section(u':', 0, 0);
    const QString numbers = text.section(u':', 1);
    QString key;
    if (kind == u"off"_s && numbers.isEmpty())
        key = u"0"_s;
    else if (kind == u"backup"_s)
        key = u"1"_s;
    else if (kind == u"pairs"_s)
        key = u"2"_s;
    if (key.isEmpty()) {
        error = u"--reserve wants off, backup:N or pairs:N[,N...], not \"%1\""_s.arg(text);
        return false;
    }
    if (FindOption(m.inreserve, key) == 0) {
        QStringList offered;
        const QString names[] = { u"off"_s, u"backup:N"_s, u"pairs:N[,N...]"_s };
        for (int k = 0; k < 3; ++k) {
            if (FindOption(m.inreserve, QString::number(k)) != 0)
                offered.append(names[k]);
        }
        error = u"the model offers no --reserve %1: choose one of %2"_s.arg(
            kind, offered.isEmpty() ? u"none"_s : offered.join(u", "_s));
        return false;
    }
    choice.key = key;
    if (key == u"1"_s) {
        bool ok = false;
        choice.backupInput = numbers.toInt(&ok);
        if (!ok || choice.backupInput < 1 || choice.backupInput > inputCount) {
            error = u"--reserve backup:N wants an input 1..%1, not \"%2\""_s.arg(inputCount).arg(numbers);
            return false;
        }
    } else if (key == u"2"_s) {
        const QList<int> offered = ReservePairs(inputCount);
        QStringList valid;
        for (int first : offered)
            valid.append(QString::number(first));
        for (const QString &item : numbers.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int first = item.trimmed().toInt(&ok);
            if (!ok || !offered.contains(first)) {
                error = u"--reserve pairs: \"%1\" is no pair of the device: choose among %2"_s.arg(
                    item, valid.join(u","_s));
                return false;
            }
            choice.pairs.append(first);
        }
    }
    return true;
}

bool checkChoices(
    const CliOptions &o, const DeviceModel &m, const DeviceState &s, PageChoices &c, QString &error)
{
    if (o.command == u"system"_s) {
        if (!o.reserve.isEmpty()) {
            c.hasReserve = true;
            if (!reserveOf(m, s.InputCount, o.reserve, c.reserve, error))
                return false;
        }
        return true;
    }
    if (o.command == u"input"_s) {
        if (o.port > s.InputCount) {
            error = u"input %1 does not exist: the model has %2 inputs"_s.arg(o.port).arg(s.InputCount);
            return false;
        }
        return keyOf(m.inputaudiotype, u"audio"_s, o.audio, c.audio, error);
    }
    if (o.port > s.OutputCount) {
        error = u"output %1 does not exist: the model has %2 outputs"_s.arg(o.port).arg(s.OutputCount);
        return false;
    }
    return keyOf(m.outputresolution, u"resolution"_s, o.resolution, c.resolution, error)
        && keyOf(m.outputmode, u"mode"_s, o.mode, c.mode, error)
        && keyOf(m.nosignal, u"no-signal"_s, o.noSignal, c.noSignal, error)
        && keyOf(m.rotation, u"rotation"_s, o.rotation, c.rotation, error)
        && keyOf(m.testpattern, u"pattern"_s, o.pattern, c.pattern, error);
}

// Lets the commands written with wait 0 leave before the client goes on or ends.
void letCommandsLeave(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the model allows: a display's EDID is read on models with the full user EDID support,
// a user EDID written where the model has one; input 0 (every input) only where the model has
// no input choice for it.
bool checkEdidTarget(const DeviceSession &device, const CliOptions &options, QString &error)
{
    const DeviceState &s = device.state;
    const int support = device.selectedModel().useredidsupport;
    const int n = options.edidNumber;
    if (options.edidAction == u"read"_s) {
        if (support < 3) {
            error = u"this model cannot read the EDID of a display"_s;
            return false;
        }
        if (n > s.OutputCount) {
            error = u"output %1 does not exist: the model has %2 outputs"_s.arg(n).arg(s.OutputCount);
            return false;
        }
        return true;
    }
    if (options.edidAction == u"write"_s && support == 0) {
        error = u"this model takes no user EDID"_s;
        return false;
    }
    if (options.edidAction == u"write"_s && n == 0 && support >= 3) {
        error = u"this model takes the user EDID input by input: give an input 1..%1"_s.arg(s.InputCount);
        return false;
    }
    if (n > s.InputCount) {
        error = u"input %1 does not exist: the model has %2 inputs"_s.arg(n).arg(s.InputCount);
        return false;
    }
    return true;
}

// Runs the wall read once, without the retry the editor makes; false when an answer did not come.
bool readWalls(CliSession &session, int timeoutMs)
{
    DeviceSession &device = session.device;
    WallReadSequencer reader(device.state, device.sender);
    reader.setRetry(false);
    QTimer timer;
    timer.setInterval(WallReadSequencer::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &reader, &WallReadSequencer::WallReadTick);
    QEventLoop loop;
    bool completed = false;
    QObject::connect(&reader, &WallReadSequencer::readCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    QObject::connect(&reader, &WallReadSequencer::readTimedOut, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    reader.start();
    timer.start();
    loop.exec();
    timer.stop();
    reader.stop();
    return completed;
}

} // namespace

CliCommands::CliCommands(QTextStream &out, QTextStream &err)
    : m_out(out)
    , m_err(err)
{ }

void CliCommands::requestStop()
{
    g_stopRequested = true;
}

int CliCommands::fail(int code, const QString &message)
{
    QString line = message;
    line.replace(u'\n', u' ');
    m_err << "quillon-cli: " << line << Qt::endl;
    return code;
}

int CliCommands::run(const QStringList &arguments)
{
    CliOptions options;
    QString error;
    if (!ParseCliOptions(arguments, options, error))
        return fail(kExitUsage, error + u" (try quillon-cli --help)"_s);
    if (options.version) {
        m_out << "quillon-cli " << kVersionMajor << '.' << kVersionMinor << '.' << kVersionRevision << '\n';
        m_out.flush();
        return kExitOk;
    }
    if (options.help) {
        m_out << CliHelpText(options.command);
        m_out.flush();
        return kExitOk;
    }

    if (options.command == u"edid"_s && options.edidAction == u"decode"_s)
        return edidDecode(options);

    if (options.command == u"credentials"_s) {
        const std::unique_ptr<CredentialStore> store = MakeCredentialStore();
        return RunCredentialsCommand(options, *store, m_out, m_err);
    }

    CliSession session(options.settingsFile);
    session.load(options.logPath);
    if (options.command == u"models"_s)
        return models(session);
    if (options.command == u"devices"_s)
        return devices(session);
    if (options.command == u"discover"_s)
        return discover(session, options);
    if (options.command == u"ip"_s)
        return ip(session, options);
    if (options.command == u"add"_s)
        return add(session, options);
    if (options.command == u"log"_s)
        return RunLogCommand(options, session.switchLog, m_out, m_err);

    if (!session.selectDevice(options, error))
        return fail(kExitUsage, error);
    if (options.command == u"route"_s) {
        // Checked before anything is sent.
        const DeviceState &s = session.device.state;
        for (auto it = options.routes.cbegin(); it != options.routes.cend(); ++it) {
            if (it.value() > s.InputCount)
                return fail(kExitUsage,
                    u"input %1 does not exist: the model has %2 inputs"_s.arg(it.value()).arg(s.InputCount));
            if (it.key() > s.OutputCount)
                return fail(kExitUsage,
                    u"output %1 does not exist: the model has %2 outputs"_s.arg(it.key()).arg(s.OutputCount));
        }
    }
    error = lockedRouteError(session, options);
    if (!error.isEmpty())
        return fail(kExitLocked, error);
    if (options.command == u"lock"_s || options.command == u"unlock"_s || options.command == u"locks"_s)
        return lock(session, options);
    if (options.command == u"settings"_s) {
        const DeviceState &s = session.device.state;
        if (options.settingsInput > s.InputCount)
            return fail(kExitUsage,
                u"input %1 does not exist: the model has %2 inputs"_s.arg(options.settingsInput)
                    .arg(s.InputCount));
        if (options.settingsOutput > s.OutputCount)
            return fail(kExitUsage,
                u"output %1 does not exist: the model has %2 outputs"_s.arg(options.settingsOutput)
                    .arg(s.OutputCount));
    }
    PageChoices choices;
    const bool page
        = options.command == u"system"_s || options.command == u"input"_s || options.command == u"output"_s;
    if (page && !checkChoices(options, session.device.selectedModel(), session.device.state, choices, error))
        return fail(kExitUsage, error);
    if (options.command == u"edid"_s && !checkEdidTarget(session.device, options, error))
        return fail(kExitUsage, error);
    if (options.command == u"mv"_s && !MvCliCommand::check(session, options, error))
        return fail(kExitUsage, error);
    QList<VideoWall> fileWalls;
    if (options.command == u"wall-upload"_s) {
        // Read before anything is sent: a file that cannot be read is a usage error.
        QFile file(options.wallFile);
        if (!file.open(QIODevice::ReadOnly))
            return fail(kExitUsage, u"cannot read %1: %2"_s.arg(options.wallFile, file.errorString()));
        fileWalls = WallFile::fromText(QString::fromUtf8(file.readAll()));
    }
    error = peripheralUsageError(session, options);
    if (!error.isEmpty())
        return fail(kExitUsage, error);
    if (options.command == u"preset"_s && !options.needsLink())
        return preset(session, options);
    if (options.command == u"name"_s && !options.needsLink())
        return name(session, options);
    const int code = session.connectDevice(options.timeoutSeconds * 1000, error);
    if (code != kExitOk)
        return fail(code, error);

    if (options.command == u"state"_s)
        return state(session, options);
    if (options.command == u"route"_s)
        return route(session, options);
    if (options.command == u"undo"_s)
        return undo(session, options);
    if (options.command == u"send"_s)
        return send(session, options);
    if (options.command == u"settings"_s)
        return settings(session, options);
    if (options.command == u"edid"_s)
        return edid(session, options);
    if (options.command == u"mv"_s)
        return mv(session, options);
    if (options.command == u"walls"_s)
        return walls(session, options);
    if (options.command == u"wall-upload"_s)
        return wallUpload(session, options, fileWalls);
    if (options.command == u"relay"_s)
        return relay(session, options);
    if (options.command == u"rs232"_s)
        return rs232(session, options);
    if (options.command == u"preset"_s)
        return preset(session, options);
    if (options.command == u"name"_s)
        return name(session, options);
    if (page) {
        DeviceCommands commands(session.device.sender, session.device.state);
        const DeviceModel &model = session.device.selectedModel();
        DeviceState &s = session.device.state;
        if (options.command == u"system"_s) {
            if (options.restart || options.factoryReset) {
                if (options.restart)
                    commands.SetSysRestartAll();
                else
                    commands.SetSysResetAll();
                letCommandsLeave(300);
                m_out << (options.restart ? CommandText::SetSysRestartAll() : CommandText::SetSysResetAll())
                      << " sent\n";
                m_out.flush();
                return kExitOk;
            }
            if (!options.ir.isEmpty())
                commands.SetSysIr(options.ir == u"on"_s);
            if (!options.panelLock.isEmpty())
                commands.SetSysPanelLock(options.panelLock == u"on"_s);
            if (choices.hasReserve)
                ApplyReserve(commands, s, choices.reserve);
            return system(session, options);
        }
        if (options.command == u"input"_s) {
            ApplyInputAudio(commands, options.port, choices.audio);
            return input(session, options);
        }
        if (options.userResoH > 0) {
            // The client keeps no device file: the stored list is its own.
            QStringList stored;
            LoadUserResolution(commands, s, stored, options.port, { options.userResoH, options.userResoV });
        }
        ApplyOutputSetting(commands, model, options.port, OutputSetting::Resolution, choices.resolution);
        ApplyOutputSetting(commands, model, options.port, OutputSetting::Mode, choices.mode);
        ApplyOutputSetting(commands, model, options.port, OutputSetting::NoSignal, choices.noSignal);
        ApplyOutputSetting(commands, model, options.port, OutputSetting::Rotation, choices.rotation);
        ApplyOutputSetting(commands, model, options.port, OutputSetting::TestPattern, choices.pattern);
        return output(session, options);
    }
    return watch(session, options);
}

int CliCommands::models(CliSession &session)
{
    const ModelCatalogue &c = session.device.catalogue;
    if (c.count() == 0)
        return fail(kExitFailure, u"the model catalogue is missing or empty"_s);
    for (int k = 1; k <= c.count(); ++k) {
        const DeviceModel &m = c.at(k);
        m_out << m.model.leftJustified(14) << ' ' << modelSize(m);
        const QString description = session.localText(m.description);
        if (!description.isEmpty())
            m_out << "  " << description;
        m_out << '\n';
    }
    m_out.flush();
    return kExitOk;
}

int CliCommands::devices(CliSession &session)
{
    const DeviceRegistry &r = session.device.registry;
    for (int k = 1; k < r.KnownDevices.size(); ++k) {
        const DeviceRecord &d = r.KnownDevices.at(k);
        if (d.Typ == 0)
            continue;
        m_out << (k == r.SelectedDevice ? "* " : "  ") << d.MAC.leftJustified(18) << ' '
              << session.device.catalogue.at(d.Typ).model.leftJustified(14) << ' '
              << d.LastCONN.leftJustified(26);
        if (!d.Name.isEmpty())
            m_out << " \"" << d.Name << '"';
        m_out << '\n';
    }
    m_out.flush();
    return kExitOk;
}

int CliCommands::state(CliSession &session, const CliOptions &options)
{
    QString error;
    const int code = session.readState(options.timeoutSeconds * 1000, error);
    if (code != kExitOk)
        return fail(code, error);
    if (options.json)
        m_out << QJsonDocument(StateReport::toJson(session.device.state, session.identity()))
                     .toJson(QJsonDocument::Indented);
    else
        m_out << StateReport::toText(session.device.state, session.identity());
    m_out.flush();
    return kExitOk;
}

int CliCommands::send(CliSession &session, const CliOptions &options)
{
    int replies = 0;
    QObject::connect(&session.tap, &ReplyTap::replyLine, &session, [this, &replies](const QString &line) {
        ++replies;
        m_out << line << Qt::endl;
    });
    session.device.sender.SendCommands(options.commandText);
    QEventLoop loop;
    QTimer::singleShot(options.waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (replies == 0)
        return fail(
            kExitNoLink, u"no reply within %1 ms: %2"_s.arg(options.waitMs).arg(session.linkProblem()));
    return kExitOk;
}

int CliCommands::watch(CliSession &session, const CliOptions &options)
{
    QString error;
    const int code = session.readState(options.timeoutSeconds * 1000, error);
    if (code != kExitOk)
        return fail(code, error);
    m_out << StateReport::toText(session.device.state, session.identity()) << Qt::endl;

    QMap<QString, QString> shown = StateReport::facts(session.device.state);
    const bool all = options.allReplies;
    QObject::connect(&session.tap, &ReplyTap::replyLine, &session, [this, all](const QString &line) {
        if (all || !answersPoll(line))
            m_out << "< " << line << Qt::endl;
    });
    QEventLoop loop;
    int result = kExitOk;
    QObject::connect(&session, &CliSession::ticked, &loop, [&] {
        if (g_stopRequested) {
            loop.quit();
            return;
        }
        if (session.device.link.parameters().LinkStatus == 3 && session.wrongModel()) {
            result = fail(kExitWrongModel, session.wrongModelText());
            loop.quit();
            return;
        }
        const QMap<QString, QString> now = StateReport::facts(session.device.state);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (shown.value(it.key()) != it.value())
                m_out << "* " << it.key() << ' ' << it.value() << Qt::endl;
        }
        shown = now;
    });
    session.startPolling();
    if (!g_stopRequested)
        loop.exec();
    session.stopPolling();
    return result;
}

int CliCommands::settings(CliSession &session, const CliOptions &options)
{
    DeviceSession &device = session.device;
    DeviceState &s = device.state;
    SettingsReport report;
    report.model = device.selectedModel().model;
    // Each pass reads one input and one output; --all takes every input and output once.
    QList<std::pair<int, int>> passes;
    if (options.settingsAll) {
        for (int k = 1; k <= std::max(s.InputCount, s.OutputCount); ++k)
            passes.append({ std::min(k, s.InputCount), std::min(k, s.OutputCount) });
    } else {
        passes.append({ options.settingsInput, options.settingsOutput });
    }
    for (qsizetype pass = 0; pass < passes.size(); ++pass) {
        QString error;
        const int code = readSettings(
            session, passes.at(pass).first, passes.at(pass).second, options.timeoutSeconds, report, error);
        if (code != kExitOk)
            return fail(code, error);
        const SettingsReadValues values = SettingsValuesFromSlots(s);
        if (pass == 0 || passes.at(pass).first != passes.at(pass - 1).first)
            report.inputs.append(values);
        if (pass == 0 || passes.at(pass).second != passes.at(pass - 1).second)
            report.outputs.append(values);
    }
    report.reserve = InputReserveOf(s);
    report.infrared = s.IrOn != 0;
    report.panelLock = s.PanelLockOn != 0;
    if (options.json)
        m_out << QJsonDocument(report.toJson()).toJson(QJsonDocument::Indented);
    else
        m_out << report.toText(device.selectedModel(), device.settings.Tongue);
    m_out.flush();
    return kExitOk;
}

} // namespace qk

namespace qk {

int CliCommands::readSettings(
    CliSession &session, int input, int output, int timeoutSeconds, SettingsReport &report, QString &error)
{
    DeviceSession &device = session.device;
    DeviceState &s = device.state;
    SettingsReadSequencer reader(
        s, device.sender, [&device]() -> const DeviceModel & { return device.selectedModel(); });
    // The client reports a time-out instead of reading again.
    reader.setRetry(false);
    QTimer timer;
    timer.setInterval(SettingsReadSequencer::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &reader, &SettingsReadSequencer::SettingsTick);

    s.SelectedInput = input;
    s.SelectedOutput = output;
    QEventLoop loop;
    bool completed = false;
    QObject::connect(&reader, &SettingsReadSequencer::readCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    QObject::connect(&reader, &SettingsReadSequencer::readTimedOut, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutSeconds * 1000);
    reader.start();
    timer.start();
    loop.exec();
    timer.stop();
    const int step = int(reader.step());
    reader.stop();
    if (completed) {
        report.version = reader.versionText();
        report.serial = reader.serialText();
        return kExitOk;
    }
    error = u"the settings read of IN%1 and OUT%2 got no answer (step %3): %4"_s.arg(input)
                .arg(output)
                .arg(step)
                .arg(session.linkProblem());
    return kExitNoLink;
}

int CliCommands::system(CliSession &session, const CliOptions &options)
{
    QString error;
    SettingsReport report;
    const int code = readSettings(session, 1, 1, options.timeoutSeconds, report, error);
    if (code != kExitOk)
        return fail(code, error);
    const DeviceState &s = session.device.state;
    report.model = session.device.selectedModel().model;
    report.reserve = InputReserveOf(s);
    report.infrared = s.IrOn != 0;
    report.panelLock = s.PanelLockOn != 0;
    m_out << report.toText(session.device.selectedModel(), session.device.settings.Tongue);
    m_out.flush();
    return kExitOk;
}

int CliCommands::input(CliSession &session, const CliOptions &options)
{
    QString error;
    SettingsReport report;
    const int code = readSettings(session, options.port, 1, options.timeoutSeconds, report, error);
    if (code != kExitOk)
        return fail(code, error);
    m_out << SettingsReport::inputText(SettingsValuesFromSlots(session.device.state),
        session.device.selectedModel(), session.device.settings.Tongue);
    m_out.flush();
    return kExitOk;
}

int CliCommands::output(CliSession &session, const CliOptions &options)
{
    QString error;
    SettingsReport report;
    const int code = readSettings(session, 1, options.port, options.timeoutSeconds, report, error);
    if (code != kExitOk)
        return fail(code, error);
    m_out << SettingsReport::outputText(SettingsValuesFromSlots(session.device.state),
        session.device.selectedModel(), session.device.settings.Tongue);
    m_out.flush();
    return kExitOk;
}

int CliCommands::mv(CliSession &session, const CliOptions &options)
{
    MvCliCommand command(session, options, m_out);
    QString error;
    const int code = command.run(error);
    return code == kExitOk ? code : fail(code, error);
}

} // namespace qk

namespace qk {

int CliCommands::walls(CliSession &session, const CliOptions &options)
{
    const DeviceState &s = session.device.state;
    if (!readWalls(session, options.timeoutSeconds * 1000))
        return fail(kExitNoLink, u"the wall read got no answer: %1"_s.arg(session.linkProblem()));
    if (!options.exportPath.isEmpty()) {
        QFile file(options.exportPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(WallFile::toText(s.Walls).toUtf8()) < 0)
            return fail(kExitFailure, u"cannot write %1: %2"_s.arg(options.exportPath, file.errorString()));
    }
    if (options.json)
        m_out << QJsonDocument(WallsReport::toJson(s)).toJson(QJsonDocument::Indented);
    else
        m_out << WallsReport::toText(s);
    m_out.flush();
    return kExitOk;
}

int CliCommands::wallUpload(CliSession &session, const CliOptions &options, const QList<VideoWall> &fileWalls)
{
    DeviceSession &device = session.device;
    DeviceState &s = device.state;
    const int timeoutMs = options.timeoutSeconds * 1000;
    // The check needs the routing and the multiviewers as the device has them now.
    if (!readWalls(session, timeoutMs))
        return fail(kExitNoLink, u"the wall read got no answer: %1"_s.arg(session.linkProblem()));
    WallEditModel model(s);
    if (model.setWalls(fileWalls) > 0)
        return fail(
            kExitUsage, device.messages.text(Msg::TooManyVideoWalls).arg(WallEditModel::SlotCount(s)));
    if (!WallUpload::check(model.walls(), s))
        return fail(kExitUsage, device.messages.text(Msg::VideoWallsIncomplete));

    WallUploadRunner runner(s, device.sender);
    QTimer timer;
    timer.setInterval(WallUploadRunner::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &runner, &WallUploadRunner::UploadTick);
    QEventLoop loop;
    QObject::connect(&runner, &WallUploadRunner::finished, &loop, &QEventLoop::quit);
    runner.start(WallUpload::plan(model.walls(), s));
    timer.start();
    loop.exec();
    timer.stop();
    m_out << "sent " << runner.sent() << " commands\n";

    if (!readWalls(session, timeoutMs))
        return fail(kExitNoLink,
            u"the walls were sent, but the wall read got no answer: %1"_s.arg(session.linkProblem()));
    m_out << WallsReport::toText(s);
    m_out.flush();
    const QList<int> refused = WallUpload::refusedSlots(runner.plan(), s);
    if (!refused.isEmpty()) {
        QStringList numbers;
        for (const int slot : refused)
            numbers.append(QString::number(slot));
        return fail(
            kExitWallsRefused, device.messages.text(Msg::VideoWallsNotTaken).arg(numbers.join(u", "_s)));
    }
    return kExitOk;
}

} // namespace qk

namespace qk {
namespace {

// The serial ports of a model: its RS-232 ports, then its RS-485 ports.
OptionList serialPortsOf(const DeviceModel &model)
{
    OptionList ports = model.perifrs232;
    for (int k = 1; k <= OptionCount(model.perifrs485); ++k)
        ports.append(model.perifrs485.at(k));
    return ports;
}

QString relayCodes(const DeviceModel &model)
{
    QStringList codes;
    for (int k = 1; k <= OptionCount(model.perifrelay); ++k)
        codes << model.perifrelay.at(k).Key;
    return codes.join(u',');
}

// Runs events until done() or the time is up; true when done.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

QString CliCommands::peripheralUsageError(CliSession &session, const CliOptions &options)
{
    DeviceSession &device = session.device;
    const DeviceModel &model = device.selectedModel();
    if (options.command == u"relay"_s) {
        if (OptionCount(model.perifrelay) == 0)
            return u"the model %1 has no relays"_s.arg(model.model);
        if (options.relayNumber != 0
            && FindOption(model.perifrelay, QString::number(options.relayNumber)) == 0)
            return u"relay %1 does not exist: the model's relays are %2"_s.arg(options.relayNumber)
                .arg(relayCodes(model));
    }
    if (options.command == u"rs232"_s) {
        const OptionList ports = serialPortsOf(model);
        if (OptionCount(ports) == 0)
            return u"the model %1 has no serial ports"_s.arg(model.model);
        const QString port = options.rs232Port.isEmpty() ? ports.at(1).Key : options.rs232Port;
        const QStringList speeds = PortSpeeds(model, port);
        if (speeds.isEmpty())
            return u"port %1 does not exist: the model's ports are %2"_s.arg(port).arg([&ports] {
                QStringList codes;
                for (int k = 1; k <= OptionCount(ports); ++k)
                    codes << ports.at(k).Key;
                return codes.join(u',');
            }());
        if (!options.rs232Speed.isEmpty() && !speeds.mid(1).contains(options.rs232Speed))
            return u"port %1 takes the speeds %2, not %3"_s.arg(
                port, speeds.mid(1).join(u','), options.rs232Speed);
        const int bad = FindBadEscape(options.rs232Text);
        if (bad != 0)
            return device.messages.text(Msg::BadEscape, QString::number(bad));
    }
    if (options.command == u"preset"_s) {
        if (model.presets < 1)
            return u"the model %1 has no presets"_s.arg(model.model);
        if (options.presetNumber > model.presets)
            return u"preset %1 does not exist: the model has %2 presets"_s.arg(options.presetNumber)
                .arg(model.presets);
        if (options.presetAction == u"save"_s && !options.yes)
            return u"save overwrites preset %1 on the device with its present state: add --yes"_s.arg(
                options.presetNumber);
    }
    const bool writesFile = (options.command == u"preset"_s
                                && (options.presetAction == u"name"_s || options.presetAction == u"show"_s))
        || (options.command == u"name"_s && options.nameTarget != u"internal"_s);
    const DeviceRecord *record = device.registry.selectedRecord();
    if (writesFile && (!record || record->MAC.isEmpty()))
        return u"names are kept per known device: choose one with --device KEY"_s;
    if (options.command == u"name"_s) {
        const DeviceState &s = device.state;
        if (options.nameTarget == u"input"_s && options.nameNumber > s.InputCount)
            return u"input %1 does not exist: the model has %2 inputs"_s.arg(options.nameNumber)
                .arg(s.InputCount);
        if (options.nameTarget == u"output"_s) {
            const int audioFirst = s.OutputCount + s.ExtraOutputCount + 1;
            const int last = s.OutputCount + s.ExtraOutputCount + s.AudioOutputCount;
            if (options.nameNumber > last
                || (options.nameNumber > s.OutputCount && options.nameNumber < audioFirst))
                return u"output %1 cannot be named: the model's outputs are 1..%2%3"_s.arg(options.nameNumber)
                    .arg(s.OutputCount)
                    .arg(last >= audioFirst ? u" and the audio outputs %1..%2"_s.arg(audioFirst).arg(last)
                                            : QString());
        }
        if (options.nameTarget == u"internal"_s && InternalNameToSend(options.nameText).isEmpty())
            return device.messages.text(Msg::InternalNameEmpty);
    }
    return {};
}

int CliCommands::relay(CliSession &session, const CliOptions &options)
{
    DeviceSession &device = session.device;
    const DeviceModel &model = device.selectedModel();
    const int waitCount = options.timeoutSeconds * 1000 / CommandSender::kWaitStepMs;
    if (options.relaySwitch >= 0) {
        const RelaySwitch result = SwitchRelay(
            device.sender, device.state, model, options.relayNumber, options.relaySwitch == 1, waitCount);
        if (result != RelaySwitch::Answered)
            return fail(kExitNoLink, u"no answer to the relay switch: %1"_s.arg(session.linkProblem()));
    }
    // Read back as the peripheral dialog does: every relay, one at a time.
    RelayReadSequencer reader(
        device.state, device.sender, [&device]() -> const DeviceModel & { return device.selectedModel(); });
    QTimer timer;
    timer.setInterval(RelayReadSequencer::kTickMs);
    QObject::connect(&timer, &QTimer::timeout, &reader, &RelayReadSequencer::RelayTick);
    QEventLoop loop;
    bool completed = false;
    QObject::connect(&reader, &RelayReadSequencer::readCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (reader.step() >= RelayReadSequencer::TimedOut)
            loop.quit();
    });
    reader.start();
    timer.start();
    reader.RelayTick();
    loop.exec();
    timer.stop();
    if (!completed)
        return fail(kExitNoLink,
            u"relay %1 was not read: %2"_s.arg(
                model.perifrelay.value(reader.index()).Key, session.linkProblem()));
    for (int k = 1; k <= OptionCount(model.perifrelay); ++k) {
        const int n = RelayNumber(model.perifrelay.at(k).Key);
        if (n == 0 || (options.relayNumber != 0 && n != options.relayNumber))
            continue;
        m_out << "RELAY" << n << ' ' << (device.state.Relay.value(n) != 0 ? "closed" : "open  ") << ' '
              << session.localText(model.perifrelay.at(k).Label) << '\n';
    }
    m_out.flush();
    return kExitOk;
}

int CliCommands::rs232(CliSession &session, const CliOptions &options)
{
    DeviceSession &device = session.device;
    const DeviceModel &model = device.selectedModel();
    const OptionList ports = serialPortsOf(model);
    const QString port = options.rs232Port.isEmpty() ? ports.at(1).Key : options.rs232Port;
    const QStringList speeds = PortSpeeds(model, port);
    const QString speed = options.rs232Speed.isEmpty() ? speeds.value(0) : options.rs232Speed;
    bool answered = false;
    const auto tap
        = QObject::connect(&session.tap, &ReplyTap::replyLine, &session, [&answered](const QString &line) {
              if (line.startsWith(u"PERIPH RS232"_s))
                  answered = true;
          });
    const PassThroughResult r = SendPassThrough(
        device.commands, speed, options.rs232Text, options.rs232Cr, options.rs232Lf, device.messages);
    if (r.outcome != PassThroughResult::Outcome::Sent)
        return fail(kExitNoLink, r.echo + u": "_s + session.linkProblem());
    // The device's answer is not examined; waiting for it lets the write leave the machine.
    waitFor([&answered] { return answered; }, qMin(options.timeoutSeconds * 1000, 2000));
    QObject::disconnect(tap);
    const QString bytes = DecodeEscapes(r.data);
    m_out << "sent " << bytes.size() << " bytes at " << speed << " bit/s to "
          << session.localText(ports.at(FindOption(ports, port)).Label) << ":\n"
          << HexDump(bytes, u" "_s).trimmed() << '\n';
    m_out.flush();
    return kExitOk;
}

int CliCommands::preset(CliSession &session, const CliOptions &options)
{
    DeviceSession &device = session.device;
    const DeviceModel &model = device.selectedModel();
    const int n = options.presetNumber;
    const QString &action = options.presetAction;
    if (action == u"recall"_s) {
        // The routing before the recall: what it changed is logged and can be undone.
        session.routingGate.readRouting(DeviceCommands::kRouteWait);
        session.routingGate.recallPreset(n);
        QString error;
        // The recall asked for a full read: the device restores walls and multiviewers too.
        const int code = session.readState(options.timeoutSeconds * 1000, error);
        if (code != kExitOk)
            return fail(code, error);
        session.routingGate.routingRead();
        m_out << "recalled preset " << n << '\n' << StateReport::routingText(device.state);
        m_out.flush();
        return kExitOk;
    }
    if (action == u"save"_s) {
        // No reply slot takes the answer (nothing in the program examines it): the reply line does.
        bool answered = false;
        const auto tap = QObject::connect(
            &session.tap, &ReplyTap::replyLine, &session, [&answered](const QString &line) {
                answered = answered || line.startsWith(u"SYS SAVE-SCENE"_s);
            });
        OverwritePreset(device, n);
        const bool done = waitFor([&answered] { return answered; }, options.timeoutSeconds * 1000);
        QObject::disconnect(tap);
        if (!done)
            return fail(kExitNoLink, u"no answer to the overwrite: %1"_s.arg(session.linkProblem()));
        m_out << "overwrote preset " << n << '\n';
        m_out.flush();
        return kExitOk;
    }
    DeviceRecord &record = *device.registry.selectedRecord();
    if (action == u"name"_s || action == u"show"_s) {
        const PresetValue now = PresetValueOf(record.PresetName, n);
        if (action == u"name"_s)
            StorePresetEntry(record.PresetName, n, now.shown, options.presetText);
        else
            StorePresetEntry(record.PresetName, n, options.presetShown, now.name);
        if (!device.saveSelectedDevice())
            return fail(kExitFailure,
                device.messages.text(
                    Msg::DeviceFileNotSaved, DeviceFilePath(device.settingsPath, record.MAC)));
    }
    for (int k = 1; k <= model.presets; ++k) {
        if (action == u"list"_s || k == n)
            m_out << PresetDialogItem(record.PresetName, k) << '\n';
    }
    m_out.flush();
    return kExitOk;
}

int CliCommands::name(CliSession &session, const CliOptions &options)
{
    DeviceSession &device = session.device;
    DeviceRecord &record = *device.registry.selectedRecord();
    if (options.nameTarget == u"internal"_s) {
        const QString clean = InternalNameToSend(options.nameText);
        device.state.ReplyDevName.clear();
        WriteInternalName(device.commands, record, clean);
        if (!waitFor(
                [&device] { return !device.state.ReplyDevName.isEmpty(); }, options.timeoutSeconds * 1000))
            return fail(kExitNoLink, u"no answer to the internal name: %1"_s.arg(session.linkProblem()));
        m_out << "internal name " << clean << '\n';
        m_out.flush();
        return kExitOk;
    }
    NameCopies names;
    names.load(record, device.state, device.messages);
    QString shown;
    if (options.nameTarget == u"device"_s) {
        names.deviceName = options.nameText;
    } else {
        const NameCopies::Kind kind
            = options.nameTarget == u"input"_s ? NameCopies::Kind::Input : NameCopies::Kind::Output;
        for (const NameCopies::Item &item : names.inOutItems()) {
            if (item.kind == kind && item.number == options.nameNumber) {
                names.setName(item, options.nameText);
                shown = names.itemText(item);
            }
        }
    }
    names.keep(record, device.state);
    if (!device.saveSelectedDevice())
        return fail(kExitFailure,
            device.messages.text(Msg::DeviceFileNotSaved, DeviceFilePath(device.settingsPath, record.MAC)));
    m_out << (shown.isEmpty() ? u"device name: "_s + record.Name : shown) << '\n';
    m_out.flush();
    return kExitOk;
}

} // namespace qk
