// quillon-cli route, lock, unlock, locks and undo: the main window's routing gate, its locks and
// its undo, on the switching log the application writes too.

#include "CliCommands.h"
#include "CliOptions.h"
#include "CliSession.h"
#include "StateReport.h"

#include "link/DeviceCommands.h"
#include "operator/LogUndo.h"
#include "operator/RoutingGate.h"
#include "session/DeviceSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QString numbers(const QList<int> &list)
{
    QStringList items;
    for (const int n : list)
        items.append(QString::number(n));
    return items.join(u',');
}

// Builds the wording for a list of outputs: {4} gives "output 4 is" and {2, 7} gives "outputs 2,7
// are". Each caller here checks that the list is not empty first, as first() needs.
QString plural(const QList<int> &outputs)
{
    return outputs.size() == 1 ? u"output %1 is"_s.arg(outputs.first())
                               : u"outputs %1 are"_s.arg(numbers(outputs));
}

} // namespace

// Returns the refusal text for a route or a preset recall that would touch locked outputs, or an
// empty string when the command may go ahead; --force always gives an empty string. For route,
// only the requested outputs that are locked count. For a recall, any locked output refuses, since
// the device cannot tell which outputs a preset changes.
QString CliCommands::lockedRouteError(CliSession &session, const CliOptions &options)
{
    if (options.force)
        return {};
    const OutputLocks &locks = session.routingGate.locks();
    if (options.command == u"route"_s) {
        const QList<int> locked = locks.lockedAmong(options.routes.keys());
        if (!locked.isEmpty())
            return u"%1 locked: nothing was switched (--force switches locked outputs too)"_s.arg(
                plural(locked));
    }
    if (options.command == u"preset"_s && options.presetAction == u"recall"_s && !locks.locked().isEmpty()) {
        // The device applies a preset whole and cannot tell which outputs it changes.
        return u"%1 locked and preset %2 may change it: nothing was recalled (--force recalls anyway)"_s
            .arg(plural(locks.locked()))
            .arg(options.presetNumber);
    }
    return {};
}

// Reads the routing before the switch, so the gate has the current inputs to log and to undo. It
// then sends the batch and reads the routing again to check what the device took. A missing answer
// to any of the three steps gives kExitNoLink, and any output left on another input gives
// kExitNotTaken.
int CliCommands::route(CliSession &session, const CliOptions &options)
{
    RoutingGate &gate = session.routingGate;
    DeviceState &s = session.device.state;
    // The inputs the outputs have now: the log and undo keep them.
    if (!gate.readRouting(DeviceCommands::kRouteWait))
        return fail(kExitNoLink, u"no answer to the routing query: %1"_s.arg(session.linkProblem()));
    const GateResult sent = gate.routeBatch(options.routes, SwitchSource::Client, options.force);
    if (!sent.answered)
        return fail(kExitNoLink, u"no answer to the switch: %1"_s.arg(session.linkProblem()));
    // Copied before the routing query that follows, since the reply slot holds only the last
    // command's answer.
    const QString reply = s.ReplyRoute.trimmed();
    if (!gate.readRouting(DeviceCommands::kRouteWait))
        return fail(
            kExitNoLink, u"the switch was answered, but not the routing: %1"_s.arg(session.linkProblem()));
    // A logging failure is only a warning: the switch has already been made, so the exit code
    // stays as it is.
    if (!gate.logError().isEmpty())
        m_err << "the switch was not logged: " << gate.logError() << '\n';
    const QMap<int, int> notTaken = RoutesNotTaken(options.routes, s.Route);
    if (options.json) {
        // Only the "route" array of the full state report goes into the result, next to the
        // device's reply.
        QJsonObject o = StateReport::toJson(s, session.identity());
        QJsonObject result { { u"reply"_s, reply }, { u"route"_s, o.value(u"route"_s) } };
        if (!notTaken.isEmpty()) {
            QJsonArray missing;
            for (auto it = notTaken.cbegin(); it != notTaken.cend(); ++it)
                missing.append(QJsonObject { { u"output"_s, it.key() }, { u"input"_s, it.value() } });
            result.insert(u"notTaken"_s, missing);
        }
        m_out << QJsonDocument(result).toJson(QJsonDocument::Indented);
    } else {
        // The reply slot holds the last command's answer: worth showing for a single one.
        if (BatchesOf(options.routes).size() == 1)
            m_out << "IN" << options.routeInput << " VIDEO " << reply << '\n';
        m_out << StateReport::routingText(s);
    }
    // stdout is flushed before the not-taken warnings go to stderr, so the report comes out first
    // when both streams share a terminal.
    m_out.flush();
    for (auto it = notTaken.cbegin(); it != notTaken.cend(); ++it)
        m_err << "output " << it.key() << " did not take input " << it.value() << '\n';
    m_err.flush();
    return notTaken.isEmpty() ? kExitOk : kExitNotTaken;
}

// Serves lock, unlock and locks. Locks are kept per known device, so even listing them needs a
// selected registry device with a MAC.
int CliCommands::lock(CliSession &session, const CliOptions &options)
{
    const DeviceRecord *record = session.device.registry.selectedRecord();
    if (!record || record->MAC.isEmpty())
        return fail(kExitUsage, u"locks are kept per known device: choose one with --device KEY"_s);
    const int o = options.lockOutput;
    // The bound is TotalOutputs, which counts the audio outputs after the video slots.
    if (o > session.device.state.TotalOutputs())
        return fail(kExitUsage,
            u"output %1 does not exist: the model has %2 outputs"_s.arg(o).arg(
                session.device.state.TotalOutputs()));
    OutputLocks &locks = session.routingGate.locks();
    if (options.command == u"locks"_s) {
        const QList<int> locked = locks.locked();
        m_out << (locked.isEmpty() ? u"no output is locked"_s : u"locked outputs: "_s + numbers(locked))
              << '\n';
        m_out.flush();
        return kExitOk;
    }
    const bool on = options.command == u"lock"_s;
    // The output is reported as locked or unlocked only after setLocked has written the device's
    // file.
    if (!locks.setLocked(o, on))
        return fail(kExitFailure, u"the device's file could not be written"_s);
    m_out << "output " << o << (on ? " locked" : " unlocked") << '\n';
    m_out.flush();
    return kExitOk;
}

// Finds this device's latest undoable switch in the log and reads the routing, so the gate can
// refuse if an output has changed since. It then sends the reverse. kExitUndoRefused covers
// nothing to undo, a changed output and no output sent; kExitNoLink covers a missing answer;
// kExitNotTaken covers an input the device did not take.
int CliCommands::undo(CliSession &session, const CliOptions &options)
{
    Q_UNUSED(options);
    RoutingGate &gate = session.routingGate;
    const QString key = gate.deviceKey();
    SwitchLogFilter filter;
    filter.deviceKey = key;
    const std::optional<UndoAction> action = LastUndoableAction(session.switchLog.read(filter), key);
    if (!action)
        return fail(
            kExitUndoRefused, u"nothing to undo: the switching log has no switch of this device to revert"_s);
    if (!gate.readRouting(DeviceCommands::kRouteWait))
        return fail(kExitNoLink, u"no answer to the routing query: %1"_s.arg(session.linkProblem()));
    const GateResult r = gate.undoAction(*action);
    // Refused means nothing was sent at all; r.refused lists the outputs whose routing differs.
    if (r.outcome == GateResult::Outcome::Refused)
        return fail(kExitUndoRefused,
            u"not undone: the routing of output %1 changed since; nothing was sent"_s.arg(
                numbers(r.refused)));
    // Locked outputs are skipped rather than refused, so the other outputs are still put back and
    // the skipped ones only get a warning.
    if (!r.skipped.isEmpty())
        m_err << plural(r.skipped) << " locked and left as it is\n";
    // This comes after the skipped warning, so the user still learns which locked outputs were
    // left alone when nothing could be sent.
    if (!r.sent())
        return fail(kExitUndoRefused, u"nothing to undo: the change left no output to put back"_s);
    if (!r.answered)
        return fail(kExitNoLink, u"no answer to the switch: %1"_s.arg(session.linkProblem()));
    if (!gate.logError().isEmpty())
        m_err << "the undo was not logged: " << gate.logError() << '\n';
    for (const RouteChange &c : r.changes)
        m_out << "output " << c.output << ": input " << c.previousInput << " -> " << c.newInput << '\n';
    m_out << StateReport::routingText(session.device.state);
    m_out.flush();
    for (auto it = r.notTaken.cbegin(); it != r.notTaken.cend(); ++it)
        m_err << "output " << it.key() << " did not take input " << it.value() << '\n';
    m_err.flush();
    return r.notTaken.isEmpty() ? kExitOk : kExitNotTaken;
}

} // namespace qk
