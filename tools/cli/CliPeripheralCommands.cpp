// quillon-cli relay, rs232, preset and name, as the peripherals, presets and names dialogs send them.

#include "CliCommands.h"

#include "CliOptions.h"
#include "CliSession.h"
#include "StateReport.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"

#include "config/OptionList.h"
#include "link/DeviceCommands.h"
#include "peripherals/PassThrough.h"
#include "peripherals/RelayReadSequencer.h"
#include "presets/NameCopies.h"
#include "presets/PresetStore.h"
#include "session/DeviceSession.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// The serial ports of a model: its RS-232 ports, then its RS-485 ports.
OptionList serialPortsOf(const DeviceModel &model)
{
    // Starts from a copy of the RS-232 list and appends the RS-485 entries after it. Position 1 is
    // therefore the first RS-232 port when the model has one, and the first RS-485 port otherwise.
    OptionList ports = model.perifrs232;
    for (int k = 1; k <= OptionCount(model.perifrs485); ++k)
        ports.append(model.perifrs485.at(k));
    return ports;
}

// Only feeds the usage message: the relay keys joined by commas, so relays keyed 1 and 2 give
// "1,2".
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
    // done() is tested before the clock, so a condition already true returns true even with a
    // timeout of 0. The clock is only looked at between slices of about 20 ms, so the wait can run
    // up to one slice past timeoutMs.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        // Each slice gets a fresh single-shot quit bound to this loop, so events keep flowing
        // until the next test of done().
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

// Returns an empty string when the options fit the selected model and device, or else one line for
// the user. The model's lists are checked for relay, rs232 and preset, while the name checks use
// the counts held in device.state.
QString CliCommands::peripheralUsageError(CliSession &session, const CliOptions &options)
{
    DeviceSession &device = session.device;
    const DeviceModel &model = device.selectedModel();
    if (options.command == u"relay"_s) {
        // A model without relays is refused even when the command only prints them.
        if (OptionCount(model.perifrelay) == 0)
            return u"the model %1 has no relays"_s.arg(model.model);
        // relayNumber 0 means every relay, so only a nonzero number must be one of the model's
        // keys; FindOption gives 0 when it finds no entry.
        if (options.relayNumber != 0
            && FindOption(model.perifrelay, QString::number(options.relayNumber)) == 0)
            return u"relay %1 does not exist: the model's relays are %2"_s.arg(options.relayNumber)
                .arg(relayCodes(model));
    }
    if (options.command == u"rs232"_s) {
        const OptionList ports = serialPortsOf(model);
        if (OptionCount(ports) == 0)
            return u"the model %1 has no serial ports"_s.arg(model.model);
        // The same default rs232() picks, so the port checked here is the port it sends to.
        const QString port = options.rs232Port.isEmpty() ? ports.at(1).Key : options.rs232Port;
        // An empty list means the port code is unknown. Entry 0 serves as the default speed
        // (rs232() takes value(0)), and the entries after it are the speeds accepted, hence mid(1)
        // below.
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
        // A nonzero result refuses the text before anything is sent, and that number is put into
        // the message.
        const int bad = FindBadEscape(options.rs232Text);
        if (bad != 0)
            return device.messages.text(Msg::BadEscape, QString::number(bad));
    }
    if (options.command == u"preset"_s) {
        if (model.presets < 1)
            return u"the model %1 has no presets"_s.arg(model.model);
        // Only the upper bound is tested here; list leaves presetNumber at 0.
        if (options.presetNumber > model.presets)
            return u"preset %1 does not exist: the model has %2 presets"_s.arg(options.presetNumber)
                .arg(model.presets);
        if (options.presetAction == u"save"_s && !options.yes)
            return u"save overwrites preset %1 on the device with its present state: add --yes"_s.arg(
                options.presetNumber);
    }
    // Preset names and flags, and the device, input and output names, live in the device's file,
    // which is keyed by MAC. A device made from --model has no MAC and is refused here.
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
            // Outputs are numbered as video, then extra, then audio, and only video and audio can
            // be named. With 8 outputs, 2 extra and 4 audio, audioFirst is 11 and last is 14: 9,
            // 10 and 15 are refused, and the message reads "1..8 and the audio outputs 11..14".
            // Without audio outputs, last is below audioFirst and the suffix is dropped.
            const int audioFirst = s.OutputCount + s.ExtraOutputCount + 1;
            const int last = s.OutputCount + s.ExtraOutputCount + s.AudioOutputCount;
            if (options.nameNumber > last
                || (options.nameNumber > s.OutputCount && options.nameNumber < audioFirst))
                return u"output %1 cannot be named: the model's outputs are 1..%2%3"_s.arg(options.nameNumber)
                    .arg(s.OutputCount)
                    .arg(last >= audioFirst ? u" and the audio outputs %1..%2"_s.arg(audioFirst).arg(last)
                                            : QString());
        }
        // The name is judged after InternalNameToSend has reduced it, since that reduced text is
        // what name() writes.
        if (options.nameTarget == u"internal"_s && InternalNameToSend(options.nameText).isEmpty())
            return device.messages.text(Msg::InternalNameEmpty);
    }
    return {};
}

int CliCommands::relay(CliSession &session, const CliOptions &options)
{
    DeviceSession &device = session.device;
    const DeviceModel &model = device.selectedModel();
    // Converts the timeout into a count of the sender's wait steps; for instance, 10 s over a 50
    // ms step gives 200.
    const int waitCount = options.timeoutSeconds * 1000 / CommandSender::kWaitStepMs;
    // -1 only prints. The switch goes first, so the read below shows its result.
    if (options.relaySwitch >= 0) {
        const RelaySwitch result = SwitchRelay(
            device.sender, device.state, model, options.relayNumber, options.relaySwitch == 1, waitCount);
        if (result != RelaySwitch::Answered)
            return fail(kExitNoLink, u"no answer to the relay switch: %1"_s.arg(session.linkProblem()));
    }
    // Read back as the peripheral dialog does: every relay, one at a time.
    RelayReadSequencer reader(
        device.state, device.sender, [&device]() -> const DeviceModel & { return device.selectedModel(); });
    // The timer drives the sequencer's ticks. The loop ends either on readCompleted or once the
    // sequencer's step reaches TimedOut or a later state, since it has no deadline of its own.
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
    // One tick by hand, so the first read does not wait a whole interval.
    reader.RelayTick();
    loop.exec();
    timer.stop();
    if (!completed)
        return fail(kExitNoLink,
            u"relay %1 was not read: %2"_s.arg(
                model.perifrelay.value(reader.index()).Key, session.linkProblem()));
    // Skips keys that give relay number 0 and, when a relay was named, every other relay. "open  "
    // is padded to the width of "closed" so the labels line up.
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
    // Relies on peripheralUsageError having run, since at(1) needs at least one port and a valid
    // port code.
    const QString port = options.rs232Port.isEmpty() ? ports.at(1).Key : options.rs232Port;
    const QStringList speeds = PortSpeeds(model, port);
    const QString speed = options.rs232Speed.isEmpty() ? speeds.value(0) : options.rs232Speed;
    bool answered = false;
    // Connected before the send, so an answer that arrives while sending is still seen.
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
    // The byte count and hex dump come from the decoded escapes, so "\r" counts as one byte.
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
        // Connected before OverwritePreset so an early answer is not lost; once the line is seen,
        // answered stays true.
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
    // name and show were checked to have a record with a MAC, so the pointer can be dereferenced
    // for them.
    DeviceRecord &record = *device.registry.selectedRecord();
    if (action == u"name"_s || action == u"show"_s) {
        // The current entry is read first so that renaming keeps the shown flag and showing keeps
        // the name. The file is saved before anything is printed.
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
    // list prints every preset from 1 to presets; the other actions print only preset n.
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
        // Cleared first so that the wait only sees an answer to this write.
        device.state.ReplyDevName.clear();
        WriteInternalName(device.commands, record, clean);
        if (!waitFor(
                [&device] { return !device.state.ReplyDevName.isEmpty(); }, options.timeoutSeconds * 1000))
            return fail(kExitNoLink, u"no answer to the internal name: %1"_s.arg(session.linkProblem()));
        m_out << "internal name " << clean << '\n';
        m_out.flush();
        return kExitOk;
    }
    // The names are copied out of the record and state, one is changed, and they are kept back and
    // saved. For the device target shown stays empty, so the line printed is the record's name
    // after keep().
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
