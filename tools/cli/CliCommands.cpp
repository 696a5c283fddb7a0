/*
 * Runs one quillon-cli command line, from parsed options to an exit code, with results on the out
 * stream and errors sent through fail as one prefixed line on the err stream. run works in a fixed
 * order. Commands that need no device return first: version, help, EDID decode, credentials, the
 * catalogue and known devices, discovery, add and the log. The device is then selected, and every
 * check that can be made against its model and state runs before connectDevice, so a usage error
 * sends nothing. After the link is up each command reads or changes the device through the
 * CliSession and prints what it reports; watch stops through a flag that requestStop sets.
 */
#include "CliCommands.h"

#include "Version.h"

#include "CliOptions.h"
#include "CliSession.h"
#include "CredentialsCommand.h"
#include "LogCommand.h"
#include "MvCliCommand.h"
#include "SettingsReport.h"
#include "StateReport.h"

#include "config/OptionList.h"
#include "discovery/KeychainCredentialStore.h"
#include "link/CommandText.h"
#include "link/DeviceCommands.h"
#include "session/DeviceSession.h"
#include "settings/DevicePages.h"
#include "videowall/WallFile.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Set by requestStop and read by watch before it enters its loop and on each tick; atomic because
// requestStop is meant to be called from a signal handler while the event loop runs. Nothing shown
// ever clears it, so once set, any later watch in the same process returns at once.
std::atomic_bool g_stopRequested = false;

// Gives a summary such as "8 inputs, 4 outputs, 2 audio outputs"; the audio part is left out when
// the model has none.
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
    // Anchored at the line start: a reply matches when it begins with one of these prefixes and
    // the prefix ends at a word boundary. OUT\S+ needs at least one character after OUT, so "OUT3
    // MV-SHOWWIN2 1" matches through the last branch, "OUT STATE" only through its own branch, and
    // "OUT3 MV-LAYOUT" matches nothing and is printed. Static, so it is compiled once.
    static const QRegularExpression poll(
        u"^(SYS (SIZE|ROUTE-MATRIX|DEVNAME|FACTORYDEVNAME)|IN STATE|OUT STATE|OUT LRAUDIO|OUT MVINPUT|"
        "OUT\\S+ (TVWALL|MV-ENABLE|MV-SHOWWIN\\d))\\b"_s);
    return poll.match(line).hasMatch();
}

// The codes of an option list, for an error that names the valid choices.
QString codesOf(const OptionList &options)
{
    QStringList codes;
    // Options are numbered from 1 to OptionCount. A Key may hold several codes joined by "|", and
    // each one is listed, so the Keys "A|B" and "C" give "A, B, C".
    for (int k = 1; k <= OptionCount(options); ++k)
        codes += options.at(k).Key.split(u'|');
    return codes.join(u", "_s);
}

// The key of the option that holds the code given for the option named; false with a message
// when the model has no such option.
bool keyOf(
    const OptionList &options, const QString &option, const QString &code, QString &key, QString &error)
{
    // No code given means nothing to check: key is left untouched, so it stays empty in a fresh
    // PageChoices.
    if (code.isEmpty())
        return true;
    // A model with an empty list refuses any code, with a message that names the option instead of
    // listing choices.
    if (OptionCount(options) == 0) {
        error = u"the model offers no choice for --%1"_s.arg(option);
        return false;
    }
    // FindOption answers 0 when no option holds the code, which is the case refused next.
    const int k = FindOption(options, code);
    if (k == 0) {
        error = u"unknown --%1 code \"%2\": choose one of %3"_s.arg(option, code, codesOf(options));
        return false;
    }
    // The whole Key of the option found is kept, not the code as typed.
    key = options.at(k).Key;
    return true;
}

// What the system, input and output commands will apply, checked against the model before
// anything is sent.
struct PageChoices
{
    // Set only when --reserve was given; reserve is then filled by reserveOf and applied after
    // connecting.
    bool hasReserve = false;
    ReserveChoice reserve;
    // Model keys found by keyOf for the input and output options; an empty string means the option
    // was not given.
    QString audio;
    QString resolution;
    QString mode;
    QString noSignal;
    QString rotation;
    QString pattern;
};

// Turns the --reserve text into a choice. The part before the first colon picks the kind, mapped
// to the model key: "off" to 0, "backup" to 1, "pairs" to 2; the rest holds the numbers. For
// example, with 8 inputs "backup:3" gives key 1 and backupInput 3, and "pairs:1,5" gives key 2 and
// pairs 1 and 5 when ReservePairs(8) offers both.
bool reserveOf(
    const DeviceModel &m, int inputCount, const QString &text, ReserveChoice &choice, QString &error)
{
    const QString kind = text.section(u':', 0, 0);
    // section with start 1 and no end takes everything after the first colon, so "pairs:1,3" gives
    // "1,3", and a text without a colon gives an empty string.
    const QString numbers = text.section(u':', 1);
    QString key;
    // off takes no numbers: "off:2" leaves key empty and is refused just below.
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
    // The key must be one of the model's inreserve options. The error then lists only the kinds
    // whose keys 0, 1 and 2 the model does have, in that order, or "none".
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
        // The backup input must be a whole number within 1..inputCount; "backup:0" or "backup:x"
        // is refused.
        choice.backupInput = numbers.toInt(&ok);
        if (!ok || choice.backupInput < 1 || choice.backupInput > inputCount) {
            error = u"--reserve backup:N wants an input 1..%1, not \"%2\""_s.arg(inputCount).arg(numbers);
            return false;
        }
    } else if (key == u"2"_s) {
        // Only the first inputs of the pairs that ReservePairs gives for this input count are
        // accepted. Empty items between commas are skipped, blanks around an item are trimmed, and
        // the error lists the valid first inputs.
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

// Checks the options of system, input or output against the model and state and fills c with the
// model keys to apply. Any command that is neither system nor input is taken as output. The first
// failing check sets error and returns false.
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
        // port was parsed as 1..999; the device's own count is the real limit and is checked here.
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
    // The && chain stops at the first unknown code, so error names only that option and the later
    // keys stay unset.
    return keyOf(m.outputresolution, u"resolution"_s, o.resolution, c.resolution, error)
        && keyOf(m.outputmode, u"mode"_s, o.mode, c.mode, error)
        && keyOf(m.nosignal, u"no-signal"_s, o.noSignal, c.noSignal, error)
        && keyOf(m.rotation, u"rotation"_s, o.rotation, c.rotation, error)
        && keyOf(m.testpattern, u"pattern"_s, o.pattern, c.pattern, error);
}

// Lets the commands written with wait 0 leave before the client goes on or ends.
void letCommandsLeave(int ms)
{
    // A nested event loop rather than a sleep: Qt keeps delivering events during the wait, which
    // the single shot ends after ms milliseconds.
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
    // useredidsupport is compared as a level. read needs 3 or more, write needs anything above 0,
    // and at 3 or more write needs a single input; mode is checked only against the input count.
    const int support = device.selectedModel().useredidsupport;
    const int n = options.edidNumber;
    if (options.edidAction == u"read"_s) {
        if (support < 3) {
            error = u"this model cannot read the EDID of a display"_s;
            return false;
        }
        // n names an output here, at least 1 from parsing.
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
    // Input 0 stands for every input; models at level 3 or more refuse it for write.
    if (options.edidAction == u"write"_s && n == 0 && support >= 3) {
        error = u"this model takes the user EDID input by input: give an input 1..%1"_s.arg(s.InputCount);
        return false;
    }
    // This check covers write and mode. n is 0 only for write, and 0 always passes it.
    if (n > s.InputCount) {
        error = u"input %1 does not exist: the model has %2 inputs"_s.arg(n).arg(s.InputCount);
        return false;
    }
    return true;
}

} // namespace

CliCommands::CliCommands(QTextStream &out, QTextStream &err)
    : m_out(out)
    , m_err(err)
{ }

// Touches nothing but the atomic flag, which watch polls; no Qt object is used here.
void CliCommands::requestStop()
{
    g_stopRequested = true;
}

int CliCommands::fail(int code, const QString &message)
{
    QString line = message;
    // Newlines become blanks so each message is one line on err, prefixed with the program name.
    // The code is returned unchanged, so callers can write return fail(...).
    line.replace(u'\n', u' ');
    m_err << "quillon-cli: " << line << Qt::endl;
    return code;
}

// Each group of commands returns before the next stage is built. models, devices, discover, ip,
// add and log therefore never select a device, and only commands that reach connectDevice open a
// link.
int CliCommands::run(const QStringList &arguments)
{
    CliOptions options;
    QString error;
    // A parse error is a usage error; the hint to --help is added here, not in the parser.
    if (!ParseCliOptions(arguments, options, error))
        return fail(kExitUsage, error + u" (try quillon-cli --help)"_s);
    // Version and help return before any settings file is read.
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

    // EDID decode works on a file alone, so it returns before the settings and device files are
    // loaded.
    if (options.command == u"edid"_s && options.edidAction == u"decode"_s)
        return edidDecode(options);

    if (options.command == u"credentials"_s) {
        // The credential store is made for this command only and freed when it returns.
        const std::unique_ptr<CredentialStore> store = MakeCredentialStore();
        return RunCredentialsCommand(options, *store, m_out, m_err);
    }

    // The session is built for every remaining command. The commands up to log use its catalogue,
    // registry or switch log but no selected device.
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

    // From here on a device must be chosen; a failure to select one is a usage error.
    if (!session.selectDevice(options, error))
        return fail(kExitUsage, error);
    if (options.command == u"route"_s) {
        // Checked before anything is sent.
        const DeviceState &s = session.device.state;
        // routes maps each output to its input, and both numbers are checked against the selected
        // device's counts before anything goes out. For example, with 4 inputs "route 5 1" stops
        // here with kExitUsage, ahead of the lock check.
        for (auto it = options.routes.cbegin(); it != options.routes.cend(); ++it) {
            if (it.value() > s.InputCount)
                return fail(kExitUsage,
                    u"input %1 does not exist: the model has %2 inputs"_s.arg(it.value()).arg(s.InputCount));
            if (it.key() > s.OutputCount)
                return fail(kExitUsage,
                    u"output %1 does not exist: the model has %2 outputs"_s.arg(it.key()).arg(s.OutputCount));
        }
    }
    // Runs for every command that got this far; a non-empty answer ends the run with kExitLocked
    // before anything is sent.
    error = lockedRouteError(session, options);
    if (!error.isEmpty())
        return fail(kExitLocked, error);
    // The lock commands return before any link is made.
    if (options.command == u"lock"_s || options.command == u"unlock"_s || options.command == u"locks"_s)
        return lock(session, options);
    if (options.command == u"settings"_s) {
        const DeviceState &s = session.device.state;
        // The parser only knew 1..999, so the settings ports are checked against the device's
        // counts here.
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
    // Only system, input and output are settings pages. Their choices are checked now, against the
    // model, and applied after connecting.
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
        // The file is decoded as UTF-8 and parsed by WallFile; the walls are kept for wallUpload,
        // which runs after connecting.
        fileWalls = WallFile::fromText(QString::fromUtf8(file.readAll()));
    }
    error = peripheralUsageError(session, options);
    if (!error.isEmpty())
        return fail(kExitUsage, error);
    // Preset and name actions for which needsLink is false run here without connecting; the others
    // fall through and run after connectDevice.
    if (options.command == u"preset"_s && !options.needsLink())
        return preset(session, options);
    if (options.command == u"name"_s && !options.needsLink())
        return name(session, options);
    // timeoutSeconds is turned into milliseconds; any code other than kExitOk ends the run with
    // the session's message.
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
        // DeviceCommands writes through the session's sender and works on the shared state; the
        // page functions below then read back and print what the device reports.
        DeviceCommands commands(session.device.sender, session.device.state);
        const DeviceModel &model = session.device.selectedModel();
        DeviceState &s = session.device.state;
        if (options.command == u"system"_s) {
            // Restart and reset are sent alone, since parseSystem refuses them with other values
            // or without --yes, and nothing is read back. The 300 ms wait lets the command leave
            // before the process ends.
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
            // Each setting is sent only when its option was given. ir and panel lock are already
            // "on" or "off", and the reserve was checked by reserveOf.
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
        // The user resolution is loaded before the settings below, so a --resolution USER in the
        // same run is applied after the load.
        if (options.userResoH > 0) {
            // The client keeps no device file: the stored list is its own.
            QStringList stored;
            LoadUserResolution(commands, s, stored, options.port, { options.userResoH, options.userResoV });
        }
        // Every output setting is passed, given or not; a setting whose option was absent carries
        // an empty key.
        ApplyOutputSetting(commands, model, options.port, OutputSetting::Resolution, choices.resolution);
        ApplyOutputSetting(commands, model, options.port, OutputSetting::Mode, choices.mode);
        ApplyOutputSetting(commands, model, options.port, OutputSetting::NoSignal, choices.noSignal);
        ApplyOutputSetting(commands, model, options.port, OutputSetting::Rotation, choices.rotation);
        ApplyOutputSetting(commands, model, options.port, OutputSetting::TestPattern, choices.pattern);
        return output(session, options);
    }
    // Only watch gets here: every other command that reaches the link has returned above.
    return watch(session, options);
}

int CliCommands::models(CliSession &session)
{
    const ModelCatalogue &c = session.device.catalogue;
    // The catalogue is numbered from 1; an empty one is a failure, not a usage error.
    if (c.count() == 0)
        return fail(kExitFailure, u"the model catalogue is missing or empty"_s);
    for (int k = 1; k <= c.count(); ++k) {
        const DeviceModel &m = c.at(k);
        // leftJustified pads to 14 characters but does not cut a longer model name, so such a row
        // is shifted right.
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
    // KnownDevices is read from index 1, records with Typ 0 are passed over, and Typ indexes the
    // catalogue for the model name.
    for (int k = 1; k < r.KnownDevices.size(); ++k) {
        const DeviceRecord &d = r.KnownDevices.at(k);
        if (d.Typ == 0)
            continue;
        // A star marks the record whose index is SelectedDevice.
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
    // readState waits up to timeoutSeconds for the whole state; its exit code and message are
    // passed on unchanged.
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
    // Every line the tap delivers while the loop below runs is printed at once and counted.
    QObject::connect(&session.tap, &ReplyTap::replyLine, &session, [this, &replies](const QString &line) {
        ++replies;
        m_out << line << Qt::endl;
    });
    session.device.sender.SendCommands(options.commandText);
    // The loop always runs the full --wait time, even after replies have come. Zero replies by
    // then count as no link, with the session's account of why.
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
    // Same full read as the state command; its failure ends watch before any polling starts.
    const int code = session.readState(options.timeoutSeconds * 1000, error);
    if (code != kExitOk)
        return fail(code, error);
    m_out << StateReport::toText(session.device.state, session.identity()) << Qt::endl;

    // shown holds the facts last known. On each tick the new facts are compared with it, and only
    // those whose value changed are printed as "* key value".
    QMap<QString, QString> shown = StateReport::facts(session.device.state);
    const bool all = options.allReplies;
    // Replies are echoed with "< ". Those answersPoll recognises are hidden unless --all was
    // given.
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
        // A link status of 3 together with a wrong model ends the watch; fail's code becomes the
        // result returned.
        if (session.device.link.parameters().LinkStatus == 3 && session.wrongModel()) {
            result = fail(kExitWrongModel, session.wrongModelText());
            loop.quit();
            return;
        }
        const QMap<QString, QString> now = StateReport::facts(session.device.state);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            // Only keys present in the new facts are compared. A key missing from shown reads as
            // empty, so a new fact is printed once its value is not empty.
            if (shown.value(it.key()) != it.value())
                m_out << "* " << it.key() << ' ' << it.value() << Qt::endl;
        }
        shown = now;
    });
    session.startPolling();
    // A stop requested during readState skips the loop, but polling is still stopped below.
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
    // With --all, 4 inputs and 2 outputs, the passes are (1,1), (2,2), (3,2), (4,2): each side is
    // clamped, so the smaller side repeats its last port.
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
        // The values are taken from the state after each read. They are added to inputs or outputs
        // only when that pass's port differs from the previous one, so in the example above 4
        // inputs and 2 outputs are each reported once.
        const SettingsReadValues values = SettingsValuesFromSlots(s);
        if (pass == 0 || passes.at(pass).first != passes.at(pass - 1).first)
            report.inputs.append(values);
        if (pass == 0 || passes.at(pass).second != passes.at(pass - 1).second)
            report.outputs.append(values);
    }
    // Reserve, infrared and panel lock come from the state left by the last pass.
    report.reserve = InputReserveOf(s);
    report.infrared = s.IrOn != 0;
    report.panelLock = s.PanelLockOn != 0;
    // The text form uses the model and the settings' Tongue for its labels; the JSON form takes
    // only the report.
    if (options.json)
        m_out << QJsonDocument(report.toJson()).toJson(QJsonDocument::Indented);
    else
        m_out << report.toText(device.selectedModel(), device.settings.Tongue);
    m_out.flush();
    return kExitOk;
}

} // namespace qk
