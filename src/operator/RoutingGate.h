#pragma once

#include "operator/OutputLocks.h"
#include "operator/SwitchLog.h"
#include "operator/TakeStage.h"
#include "operator/UndoHistory.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace qk {

class DeviceSession;
class RoutingWatcher;

// What one action through the gate did.
struct GateResult
{
    enum class Outcome {
        Sent, // something went out (answered says whether every command was answered)
        Nothing, // nothing to send: every output was locked, no route given, nothing to undo
        Busy, // another take or undo is still waiting for the device
        Refused, // undo: the routing of `refused` changed since
    };
    Outcome outcome = Outcome::Nothing;
    bool answered = true;
    QString batch;
    QList<int> skipped; // locked outputs left out
    QList<RouteChange> changes; // what was sent, with the inputs the outputs had before
    QMap<int, int> notTaken; // take, undo: routes the routing read afterwards does not show
    QList<int> refused; // undo: outputs someone switched since

    bool sent() const { return outcome == Outcome::Sent; }
};

// The one way routing commands leave the program (the client's too): it leaves locked outputs
// out, sends, logs every change with its source and one batch id per action, tells the log's
// watcher what to expect back, and keeps the actions for undo.
class RoutingGate
{
public:
    // user: the operating-system user written in the log.
    RoutingGate(DeviceSession &session, SwitchLog &log, QString user);

    OutputLocks &locks() { return m_locks; }
    const OutputLocks &locks() const { return m_locks; }
    // The staged routes of the selected device: selecting a device (another, or the same again)
    // drops what was staged for the one before.
    TakeStage &stage();
    UndoHistory &history() { return m_history; }
    // Called for every output routed, before it is sent: its read-back is no front-panel change.
    void setExpectHook(std::function<void(int output, int input)> hook) { m_expect = std::move(hook); }
    // Called with the batch id of a preset recall before it is sent. The log's watcher, which
    // compares every routing read, then logs what the read after the recall changed under that
    // id; without a hook the gate logs it itself from routingRead().
    void setPresetHook(std::function<void(const QString &batch)> hook) { m_presetHook = std::move(hook); }
    // Called after readRouting() has the routing: reads outside the poll count as routing reads.
    void setReadHook(std::function<void()> hook) { m_readHook = std::move(hook); }
    // Sets the three hooks to the log's watcher.
    void attachWatcher(RoutingWatcher &watcher);
    // The log's last error after a failed append; empty when every line was written.
    QString logError() const { return m_logError; }

    // The outputs a click on output switches: the whole video wall it belongs to, else itself;
    // empty for a row that is no output.
    QList<int> clickTargets(int output) const;
    // A cell click or the output menu's input: the input to the output, or to the whole video
    // wall the output belongs to, as RouteSelected does; sets SelectedInput/SelectedOutput.
    GateResult routeSelected(int input, int output);
    // One input to several outputs in one command (a header click: every output).
    GateResult routeToOutputs(int input, const QList<int> &outputs, SwitchSource source, int waitCount);
    // Routes given as output -> input, one command per input. force: locked outputs are sent too,
    // and logged as forced.
    GateResult routeBatch(const QMap<int, int> &routes, SwitchSource source, bool force = false);
    // Sends the staged routes as one batch, empties the stage and reads the routing back.
    GateResult take();
    // Reverts the newest action of this session on the selected device.
    GateResult undo();
    // Reverts an action (of this session or read from the log): the outputs go back to their
    // previous inputs as one batch, unless the routing of any of them changed since.
    GateResult undoAction(const UndoAction &action);

    // Recalls preset n; the device applies it whole, so what it changed is logged when the full
    // read after it completes (routingRead).
    void recallPreset(int n);
    // Call after each completed full read: keeps what a recalled preset changed for undo (and
    // logs it, without a preset hook). Returns those changes (none when no recall was waiting).
    QList<RouteChange> routingRead();
    bool presetPending() const { return m_presetPending; }

    // The key the selected device's log lines and undo actions carry.
    QString deviceKey() const;
    // Reads the routing ("GET SYS ROUTE-MATRIX") and waits for it; false without an answer.
    bool readRouting(int waitCount);

private:
    GateResult send(const QMap<int, int> &routes, SwitchSource source, bool force, const QString &undoes);
    void announce(const QList<RouteChange> &changes);
    void finish(GateResult &result, SwitchSource source, bool force, const QString &undoes);
    bool sendOne(int input, const QList<int> &outputs, int waitCount);
    int routeOf(int output) const;

    DeviceSession &m_session;
    SwitchLog &m_log;
    QString m_user;
    OutputLocks m_locks;
    TakeStage m_stage;
    int m_stageSelection = 0; // DeviceState::selectionCount the stage belongs to
    UndoHistory m_history;
    std::function<void(int, int)> m_expect;
    std::function<void(const QString &)> m_presetHook;
    std::function<void()> m_readHook;
    QString m_logError;
    bool m_busy = false; // a take or undo waits for the device

    bool m_presetPending = false;
    QString m_presetDevice;
    QList<int> m_presetBefore;
    QString m_presetBatch;
};

} // namespace qk
