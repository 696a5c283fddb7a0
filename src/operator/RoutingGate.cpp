/*
 * Funnels every routing change through one place. Each action checks the input and outputs, leaves
 * locked outputs out, announces the expected routes through the hook and sends them through the
 * session. finish() then writes one log line per change under a shared batch id and records the
 * action for undo. take() and undoAction() also read the routing back and report the routes it
 * does not show; m_busy keeps them from overlapping while they wait. A preset recall is logged
 * later: recallPreset() keeps the routing before it, and routingRead() compares the next full read
 * with it.
 */
#include "operator/RoutingGate.h"

#include "base/Lists.h"
#include "link/CommandText.h"
#include "operator/RoutingWatcher.h"
#include "platform/WaitService.h"
#include "presets/PresetStore.h"
#include "session/DeviceSession.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// Outcome Busy with nothing else set, for a take or undo started while another one waits.
GateResult busy()
{
    GateResult result;
    result.outcome = GateResult::Outcome::Busy;
    return result;
}

// For example {1,3,4} gives "1,3,4"; an empty list gives an empty string.
QString outputList(const QList<int> &outputs)
{
    QStringList items;
    for (const int o : outputs)
        items.append(QString::number(o));
    return items.join(u',');
}

} // namespace

// m_stage's lock test captures this and reads m_locks; m_locks is declared before m_stage, so it
// is built first.
RoutingGate::RoutingGate(DeviceSession &session, SwitchLog &log, QString user)
    : m_session(session)
    , m_log(log)
    , m_user(std::move(user))
    , m_locks(session)
    , m_stage([this](int o) { return m_locks.isLocked(o); })
{ }

TakeStage &RoutingGate::stage()
{
    // selectionCount changes with each selection, so a mismatch means the staged routes belong to
    // an earlier selection and are dropped.
    if (m_stageSelection != m_session.state.selectionCount) {
        m_stage.clear();
        m_stageSelection = m_session.state.selectionCount;
    }
    return m_stage;
}

int RoutingGate::routeOf(int output) const
{
    return ListAt(m_session.state.Route, output);
}

QString RoutingGate::deviceKey() const
{
    const DeviceRecord *d = m_session.registry.selectedRecord();
    return d ? SwitchLogDeviceKey(*d) : QString();
}

void RoutingGate::attachWatcher(RoutingWatcher &watcher)
{
    // The lambdas hold a reference to watcher, which must outlive this gate or be replaced before
    // it goes.
    m_expect = [&watcher](int output, int input) { watcher.expect(output, input); };
    m_presetHook = [&watcher](const QString &batch) { watcher.creditNextRead(SwitchSource::Preset, batch); };
    m_readHook = [&watcher] { watcher.routingRead(); };
}

bool RoutingGate::sendOne(int input, const QList<int> &outputs, int waitCount)
{
    DeviceState &s = m_session.state;
    QList<int> video;
    bool audio = false;
    for (const int o : outputs) {
        // Outputs numbered above the video slots are audio outputs: with 8 video slots, output 9
        // goes to the audio command and 1..8 go into one route command.
        if (o > s.VideoOutputSlots())
            audio = true;
        else
            video.append(o);
    }
    bool answered = true;
    if (!video.isEmpty())
        answered = m_session.commands.RouteInputToOutputs(input, outputList(video), waitCount);
    // The audio outputs share one source, set by its own command.
    if (audio)
        answered = m_session.commands.SetOutLrAudio(input) && answered;
    // False if either command went unanswered; the audio command is sent even when the video one
    // failed.
    return answered;
}

QList<int> RoutingGate::clickTargets(int output) const
{
    const DeviceState &s = m_session.state;
    if (output < 1 || output > s.TotalOutputs())
        return {};
    // Plain, multiviewer and audio cells switch only themselves; any other kind of cell yields
    // nothing.
    switch (ListAt(s.OutputCell, output).Kind) {
    case DisplayCell::kPlain:
    case DisplayCell::kMultiviewer:
    case DisplayCell::kAudio:
        return { output };
    case DisplayCell::kWall: {
        QList<int> wall = s.wallOutputs(s.wallOf(output));
        // Sorted, so the changes and log lines come in ascending output order.
        std::sort(wall.begin(), wall.end());
        return wall;
    }
    default:
        return {};
    }
}

GateResult RoutingGate::routeSelected(int input, int output)
{
    DeviceState &s = m_session.state;
    // The selection is stored before the checks, so even a rejected click moves it.
    s.SelectedInput = input;
    s.SelectedOutput = output;
    GateResult result;
    // An out-of-range input or output returns outcome Nothing with no changes.
    if (output < 1 || output > s.TotalOutputs() || input < 1 || input > s.InputCount)
        return result;
    QList<int> targets = clickTargets(output);
    if (targets.isEmpty())
        return result;
    // A wall shows one picture: with any of its outputs locked none of them is switched.
    result.skipped = m_locks.lockedAmong(targets);
    if (!result.skipped.isEmpty())
        return result;
    // The previous inputs are read from the state before RouteSelected() sends anything.
    for (const int o : std::as_const(targets))
        result.changes.append({ o, routeOf(o), input });
    result.outcome = GateResult::Outcome::Sent;
    announce(result.changes);
    // Uses the SelectedInput/SelectedOutput set above; its return is not used, so result.answered
    // stays true.
    m_session.commands.RouteSelected();
    finish(result, SwitchSource::Click, false, {});
    return result;
}

GateResult RoutingGate::routeToOutputs(
    int input, const QList<int> &outputs, SwitchSource source, int waitCount)
{
    GateResult result;
    if (input < 1 || input > m_session.state.InputCount)
        return result;
    // A duplicate output is sent once; locked ones are listed in skipped and left out, and with
    // all of them locked the outcome stays Nothing.
    result.skipped = m_locks.lockedAmong(outputs);
    QList<int> targets;
    for (const int o : outputs) {
        if (!result.skipped.contains(o) && !targets.contains(o)) {
            targets.append(o);
            result.changes.append({ o, routeOf(o), input });
        }
    }
    if (targets.isEmpty())
        return result;
    result.outcome = GateResult::Outcome::Sent;
    announce(result.changes);
    result.answered = sendOne(input, targets, waitCount);
    finish(result, source, false, {});
    return result;
}

GateResult RoutingGate::routeBatch(const QMap<int, int> &routes, SwitchSource source, bool force)
{
    // A plain action: no undone batch is named.
    return send(routes, source, force, {});
}

GateResult RoutingGate::send(
    const QMap<int, int> &routes, SwitchSource source, bool force, const QString &undoes)
{
    GateResult result;
    QMap<int, int> sendable;
    const DeviceState &s = m_session.state;
    for (auto it = routes.cbegin(); it != routes.cend(); ++it) {
        const int o = it.key();
        // An out-of-range route is dropped without being listed in skipped.
        if (o < 1 || o > s.TotalOutputs() || it.value() < 1 || it.value() > s.InputCount)
            continue;
        // With force, locked outputs are sent too, and finish() marks their lines forced.
        if (!force && m_locks.isLocked(o)) {
            result.skipped.append(o);
            continue;
        }
        sendable.insert(o, it.value());
    }
    if (sendable.isEmpty())
        return result;
    result.outcome = GateResult::Outcome::Sent;
    // The previous inputs are taken before anything goes out: the replies change them.
    for (auto it = sendable.cbegin(); it != sendable.cend(); ++it)
        result.changes.append({ it.key(), routeOf(it.key()), it.value() });
    announce(result.changes);
    // The routing is read again after the batch, as after a click.
    m_session.state.RouteChanged = 1;
    // One command per input: {1:3, 2:3, 5:1} becomes input 3 to outputs 1,2 and input 1 to output
    // 5.
    for (const RouteBatch &b : BatchesOf(sendable)) {
        if (!sendOne(b.input, b.outputs, DeviceCommands::kRouteWait))
            result.answered = false;
    }
    finish(result, source, force, undoes);
    return result;
}

void RoutingGate::announce(const QList<RouteChange> &changes)
{
    // Before the send: a routing read may complete during its wait.
    if (m_expect) {
        for (const RouteChange &c : changes)
            m_expect(c.output, c.newInput);
    }
}

void RoutingGate::finish(GateResult &result, SwitchSource source, bool force, const QString &undoes)
{
    // Send results come without a batch and get a new id; routingRead() presets one, so the
    // preset's lines keep the id given to the hook.
    if (result.batch.isEmpty())
        result.batch = SwitchLog::newBatchId();
    const DeviceRecord *d = m_session.registry.selectedRecord();
    const QString key = deviceKey();
    QList<SwitchLogEntry> lines;
    for (const RouteChange &c : std::as_const(result.changes)) {
        SwitchLogEntry e;
        // Each line is stamped with the current UTC time here, so SwitchLog::append keeps it.
        e.time = QDateTime::currentDateTimeUtc();
        e.deviceKey = key;
        e.deviceName = d ? d->Name : QString();
        e.output = c.output;
        e.previousInput = c.previousInput;
        e.newInput = c.newInput;
        e.user = m_user;
        e.source = source;
        // Only outputs that are locked are marked forced; unlocked outputs of a forced batch are
        // logged as plain.
        e.forced = force && m_locks.isLocked(c.output);
        e.batch = result.batch;
        e.undoes = undoes;
        lines.append(e);
    }
    // Cleared first, so logError() reflects only this action.
    m_logError.clear();
    if (source == SwitchSource::Preset && m_presetHook)
        lines.clear(); // the log's watcher writes what the read after a recall shows
    if (!lines.isEmpty() && !m_log.append(lines))
        m_logError = m_log.lastError();
    // Undo actions are not recorded, so undo() never reverts an undo; every other action, preset
    // recalls included, goes into the history.
    if (source != SwitchSource::Undo)
        m_history.record({ result.batch, key, result.changes });
}

bool RoutingGate::readRouting(int waitCount)
{
    DeviceState &s = m_session.state;
    // Cleared first, so an earlier reply cannot end the wait.
    s.ReplyRoute.clear();
    m_session.sender.SendCommands(CommandText::GetSysRouteMatrix());
    // A switch's own late answer ("OUT1,3") fills the same slot: only the matrix ends the wait.
    const auto matrix = [&s] { return !s.ReplyRoute.isEmpty() && !s.ReplyRoute.startsWith(u"OUT"_s); };
    // Lets queued replies arrive before the first step. The wait is bounded by waitCount steps of
    // kWaitStepMs, and a zero count leaves only this one check.
    m_session.services.wait.processEvents();
    for (int k = 0; k < waitCount && !matrix(); ++k)
        m_session.services.wait.waitUntil(matrix, CommandSender::kWaitStepMs);
    if (!matrix())
        return false;
    // The hook runs only when a matrix came back.
    if (m_readHook)
        m_readHook();
    return true;
}

GateResult RoutingGate::take()
{
    // A take started during another one's wait returns Busy and leaves the stage as it is.
    if (m_busy)
        return busy();
    m_busy = true;
    // Clears m_busy on every return path.
    const auto done = qScopeGuard([this] { m_busy = false; });
    // Taken off the stage before the wait: clicks during it stage the next batch.
    const QMap<int, int> staged = stage().routes();
    // The stage itself is cleared; stage() above has already matched it to the current selection.
    m_stage.clear();
    GateResult result = send(staged, SwitchSource::Take, false, {});
    if (!result.sent())
        return result;
    QMap<int, int> sent;
    for (const RouteChange &c : std::as_const(result.changes))
        sent.insert(c.output, c.newInput);
    // Whether the read succeeded is not checked: RoutesNotTaken compares what was sent with
    // whatever Route then holds.
    readRouting(DeviceCommands::kRouteWait);
    result.notTaken = RoutesNotTaken(sent, m_session.state.Route);
    return result;
}

GateResult RoutingGate::undo()
{
    // Only this session's history is used; an action read from the log goes through undoAction()
    // directly.
    const UndoAction *last = m_history.last(deviceKey());
    if (!last)
        return {};
    // Held by value, so its device key is still at hand for dropLast() after the send.
    const UndoAction action = *last;
    GateResult result = undoAction(action);
    // Busy and Refused keep the action for another try.
    if (result.sent() || result.outcome == GateResult::Outcome::Nothing) {
        // Gone from the history whether or not the device took it: the log keeps the record.
        m_history.dropLast(action.deviceKey);
    }
    return result;
}

GateResult RoutingGate::undoAction(const UndoAction &action)
{
    if (m_busy)
        return busy();
    // An action of another device returns Nothing with no effect.
    if (action.deviceKey.compare(deviceKey(), Qt::CaseInsensitive) != 0)
        return {};
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    GateResult result;
    // Compared with the current routing before anything is sent; if any output differs, nothing
    // goes out.
    result.refused = action.changedSince(m_session.state.Route);
    if (!result.refused.isEmpty()) {
        result.outcome = GateResult::Outcome::Refused;
        return result;
    }
    // The undo lines name action.batch in undoes, which is how LastUndoableAction skips reverted
    // batches.
    result = send(action.undoRoutes(), SwitchSource::Undo, false, action.batch);
    if (!result.sent())
        return result;
    QMap<int, int> sent;
    for (const RouteChange &c : std::as_const(result.changes))
        sent.insert(c.output, c.newInput);
    readRouting(DeviceCommands::kRouteWait);
    result.notTaken = RoutesNotTaken(sent, m_session.state.Route);
    return result;
}

void RoutingGate::recallPreset(int n)
{
    // Keeps the device, its routing and a new batch id; the recall itself is logged only after the
    // read that follows.
    m_presetPending = true;
    m_presetDevice = deviceKey();
    m_presetBefore = m_session.state.Route;
    m_presetBatch = SwitchLog::newBatchId();
    // Called before the recall goes out, so the watcher credits the read that follows it.
    if (m_presetHook)
        m_presetHook(m_presetBatch);
    RecallPreset(m_session, n);
}

QList<RouteChange> RoutingGate::routingRead()
{
    if (!m_presetPending)
        return {};
    // The first full read uses up a pending recall, even a read of another device, which then
    // yields nothing.
    m_presetPending = false;
    if (m_presetDevice != deviceKey())
        return {};
    GateResult result;
    result.batch = m_presetBatch;
    const QList<int> &now = m_session.state.Route;
    // Route is 1-based; every slot is compared, so before {_,2,2,3} and now {_,2,5,3} give one
    // change: output 2 from 2 to 5.
    for (int o = 1; o < now.size(); ++o) {
        const int before = ListAt(m_presetBefore, o);
        if (now.at(o) != before)
            result.changes.append({ o, before, now.at(o) });
    }
    // With a preset hook, finish() drops the log lines and leaves them to the watcher, but still
    // records the action for undo.
    if (!result.changes.isEmpty())
        finish(result, SwitchSource::Preset, false, {});
    return result.changes;
}

} // namespace qk
