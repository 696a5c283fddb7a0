#include "CliCommands.h"

#include "CliOptions.h"
#include "CliSession.h"
#include "SettingsReport.h"
#include "StateReport.h"

#include "link/CommandText.h"
#include "link/DeviceCommands.h"
#include "settings/SettingsReadSequencer.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

#include <atomic>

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

QString outputList(const QList<int> &outputs)
{
    QStringList items;
    for (int o : outputs)
        items.append(QString::number(o));
    return items.join(u',');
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
    if (options.help) {
        m_out << CliHelpText(options.command);
        m_out.flush();
        return kExitOk;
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

    if (!session.selectDevice(options, error))
        return fail(kExitUsage, error);
    if (options.command == u"route"_s) {
        // Checked before anything is sent.
        const DeviceState &s = session.device.state;
        if (options.routeInput > s.InputCount)
            return fail(kExitUsage,
                u"input %1 does not exist: the model has %2 inputs"_s.arg(options.routeInput)
                    .arg(s.InputCount));
        for (int o : std::as_const(options.routeOutputs)) {
            if (o > s.OutputCount)
                return fail(kExitUsage,
                    u"output %1 does not exist: the model has %2 outputs"_s.arg(o).arg(s.OutputCount));
        }
    }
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
    const int code = session.connectDevice(options.timeoutSeconds * 1000, error);
    if (code != kExitOk)
        return fail(code, error);

    if (options.command == u"state"_s)
        return state(session, options);
    if (options.command == u"route"_s)
        return route(session, options);
    if (options.command == u"send"_s)
        return send(session, options);
    if (options.command == u"settings"_s)
        return settings(session, options);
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

int CliCommands::route(CliSession &session, const CliOptions &options)
{
    DeviceCommands commands(session.device.sender, session.device.state);
    const QString list = outputList(options.routeOutputs);
    if (!commands.RouteInputToOutputs(options.routeInput, list, DeviceCommands::kRouteWait))
        return fail(kExitNoLink, u"no answer to the switch: %1"_s.arg(session.linkProblem()));
    const QString reply = session.device.state.ReplyRoute.trimmed();
    if (!session.device.sender.SendAndWait(
            CommandText::GetSysRouteMatrix(), session.device.state.ReplyRoute, DeviceCommands::kRouteWait))
        return fail(
            kExitNoLink, u"the switch was answered, but not the routing: %1"_s.arg(session.linkProblem()));
    if (options.json) {
        QJsonObject o = StateReport::toJson(session.device.state, session.identity());
        QJsonObject result { { u"reply"_s, reply }, { u"route"_s, o.value(u"route"_s) } };
        m_out << QJsonDocument(result).toJson(QJsonDocument::Indented);
    } else {
        m_out << "IN" << options.routeInput << " VIDEO " << reply << '\n'
              << StateReport::routingText(session.device.state);
    }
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
    SettingsReadSequencer reader(
        s, device.sender, [&device]() -> const DeviceModel & { return device.selectedModel(); });
    // The client reports a time-out instead of reading again.
    reader.setRetry(false);
    QTimer timer;
    timer.setInterval(SettingsReadSequencer::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &reader, &SettingsReadSequencer::SettingsTick);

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
        s.SelectedInput = passes.at(pass).first;
        s.SelectedOutput = passes.at(pass).second;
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
        deadline.start(options.timeoutSeconds * 1000);
        reader.start();
        timer.start();
        loop.exec();
        timer.stop();
        const int step = int(reader.step());
        reader.stop();
        if (!completed)
            return fail(kExitNoLink,
                u"the settings read of IN%1 and OUT%2 got no answer (step %3): %4"_s.arg(s.SelectedInput)
                    .arg(s.SelectedOutput)
                    .arg(step)
                    .arg(session.linkProblem()));
        const SettingsReadValues values = SettingsValuesFromSlots(s);
        if (pass == 0 || passes.at(pass).first != passes.at(pass - 1).first)
            report.inputs.append(values);
        if (pass == 0 || passes.at(pass).second != passes.at(pass - 1).second)
            report.outputs.append(values);
    }
    report.version = reader.versionText();
    report.serial = reader.serialText();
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
