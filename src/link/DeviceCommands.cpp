/*
 * Turns each device-changing action into its CommandText string and hands it to CommandSender,
 * naming the DeviceState reply slot the answer is written to and how long to wait. Most setters go
 * through send, which returns SendAndWait's result. Reset, restart, RS-232 and unwaited
 * multiviewer geometry go through SendCommands with no slot. The routing methods also write state:
 * RouteInputToOutputs clears the freeze, blank and mute texts of each routed output, and
 * RouteSelected picks the outputs from the kind of the selected cell, sending a whole wall as one
 * ascending list.
 */
#include "link/DeviceCommands.h"

#include "base/Lists.h"
#include "base/TextNumbers.h"
#include "link/CommandSender.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qk {

// Both are references, not owned, so the sender and the state must outlive this object.
DeviceCommands::DeviceCommands(CommandSender &sender, DeviceState &state)
    : m_sender(sender)
    , m_state(state)
{ }

// The slot-bound setters all pass through here, so the command, its reply slot and its wait count
// reach SendAndWait together; the result is SendAndWait's own.
bool DeviceCommands::send(const QString &command, QString &slot, int waitCount)
{
    return m_sender.SendAndWait(command, slot, waitCount);
}

// ---- system ----

bool DeviceCommands::SetSysDevName(const QString &name)
{
    return send(CommandText::SetSysDevName(name), m_state.ReplyDevName, 0);
}

bool DeviceCommands::SetSysPanelLock(bool on)
{
    return send(CommandText::SetSysPanelLock(on), m_state.ReplyPanelLock, 0);
}

bool DeviceCommands::SetSysIr(bool on)
{
    return send(CommandText::SetSysIr(on), m_state.ReplyIr, 0);
}

// Reset and restart are written without a slot or wait, so no answer is checked and nothing is
// returned.
void DeviceCommands::SetSysResetAll()
{
    m_sender.SendCommands(CommandText::SetSysResetAll());
}

void DeviceCommands::SetSysRestartAll()
{
    m_sender.SendCommands(CommandText::SetSysRestartAll());
}

// Load and save both answer into ReplyScene, so a reply to either fills the same slot.
bool DeviceCommands::SetSysLoadScene(int n)
{
    return send(CommandText::SetSysLoadScene(n), m_state.ReplyScene, 0);
}

bool DeviceCommands::SetSysSaveScene(int n)
{
    return send(CommandText::SetSysSaveScene(n), m_state.ReplyScene, 0);
}

bool DeviceCommands::SetSysBind(bool on)
{
    return send(CommandText::SetSysBind(on), m_state.ReplyBind, 0);
}

void DeviceCommands::SetSysBindPorts()
{
    // BindPorts is 1-based: element 0 is not a pair.
    const QList<int> bound = m_state.BindPorts.mid(1);
    // The returned list holds at most an OFF command and an ON command, in that order. Each is
    // sent to the same ReplyBindPort slot and its bool result is dropped, so a failed OFF does not
    // stop the ON.
    const QStringList commands = CommandText::SetSysBindPorts(bound, m_state.InputCount);
    for (const QString &command : commands)
        send(command, m_state.ReplyBindPort, 0);
}

bool DeviceCommands::SetSysBackup(bool on)
{
    return send(CommandText::SetSysBackup(on), m_state.ReplyBackup, 0);
}

bool DeviceCommands::SetSysBackupPort(int n)
{
    return send(CommandText::SetSysBackupPort(n), m_state.ReplyBackupPort, 0);
}

// ---- inputs ----

bool DeviceCommands::SetInAudio(int i, const QString &mode)
{
    return send(CommandText::SetInAudio(i, mode), m_state.ReplyAudio, 0);
}

bool DeviceCommands::SetInEdidIndex(int i, int n)
{
    return send(CommandText::SetInEdidIndex(i, n), m_state.ReplyEdidIndex, 0);
}

// ---- outputs ----

bool DeviceCommands::SetOutSignal(int o, const QString &mode)
{
    return send(CommandText::SetOutSignal(o, mode), m_state.ReplyOutSignal, 0);
}

bool DeviceCommands::SetOutResoUser(int o, const QString &value)
{
    return send(CommandText::SetOutResoUser(o, value), m_state.ReplyUserReso, 0);
}

bool DeviceCommands::SetOutMirror(int o, const QString &mode)
{
    return send(CommandText::SetOutMirror(o, mode), m_state.ReplyMirror, 0);
}

bool DeviceCommands::SetOutType(int o, const QString &mode)
{
    return send(CommandText::SetOutType(o, mode), m_state.ReplyOutType, 0);
}

bool DeviceCommands::SetOutVka(int o, const QString &value)
{
    return send(CommandText::SetOutVka(o, value), m_state.ReplyVka, 0);
}

bool DeviceCommands::SetOutTsp(int o, const QString &n)
{
    return send(CommandText::SetOutTsp(o, n), m_state.ReplyTsp, 0);
}

bool DeviceCommands::SetOutFreeze(int o, bool on)
{
    return send(CommandText::SetOutFreeze(o, on), m_state.ReplyFreeze, 0);
}

bool DeviceCommands::SetOutBlackMute(int o, bool on)
{
    return send(CommandText::SetOutBlackMute(o, on), m_state.ReplyBlackMute, 0);
}

bool DeviceCommands::SetOutAudioMute(int o, bool on)
{
    return send(CommandText::SetOutAudioMute(o, on), m_state.ReplyAudioMute, 0);
}

bool DeviceCommands::SetOutLrAudio(int i)
{
    return send(CommandText::SetOutLrAudio(i), m_state.ReplyLrAudio, 0);
}

bool DeviceCommands::SetOutTvWall(int o, const QList<int> &numbers)
{
    return send(CommandText::SetOutTvWall(o, numbers), m_state.ReplyTvWall, 0);
}

bool DeviceCommands::SetOutTvWallRemove(int o, int input)
{
    return send(CommandText::SetOutTvWallRemove(o, input), m_state.ReplyTvWall, 0);
}

bool DeviceCommands::SetOutWallInterface(int a, int b, int c)
{
    return send(CommandText::SetOutWallInterface(a, b, c), m_state.ReplyWallInterface, 0);
}

bool DeviceCommands::SetOutMvEnable(int o, bool on)
{
    // The multiviewer enable and audio source wait kRouteWait (10) rather than 0, as routing does.
    return send(CommandText::SetOutMvEnable(o, on), m_state.ReplyMvEnable, kRouteWait);
}

bool DeviceCommands::SetOutMvAudioSrc(int o, const QString &value)
{
    return send(CommandText::SetOutMvAudioSrc(o, value), m_state.ReplyMvAudioSrc, kRouteWait);
}

bool DeviceCommands::SetOutMvShowWin(int o, int w, bool on, int waitCount)
{
    // The caller picks the wait, so a run of window changes can be sent with a short wait each.
    return send(CommandText::SetOutMvShowWin(o, w, on), m_state.ReplyMvShowWin, waitCount);
}

bool DeviceCommands::SetOutLayerWin(int o, int w, int n)
{
    return send(CommandText::SetOutLayerWin(o, w, n), m_state.ReplyLayerWin, 0);
}

bool DeviceCommands::SetOutMvViewWin(int o, int w, int x, int y, int width, int height, int waitCount)
{
    const QString command = CommandText::SetOutMvViewWin(o, w, x, y, width, height);
    // Wait 0 sends the command without a slot and returns false because nothing was awaited, not
    // because the write failed.
    if (waitCount == 0) {
        m_sender.SendCommands(command);
        return false;
    }
    return send(command, m_state.ReplyMvViewWin, waitCount);
}

bool DeviceCommands::SetOutMvCropWin(int o, int w, int cx, int cy, int clx, int cly, int waitCount)
{
    // This follows the same wait-0 split as SetOutMvViewWin; the crop values reach CommandText
    // unmasked and are masked there.
    const QString command = CommandText::SetOutMvCropWin(o, w, cx, cy, clx, cly);
    if (waitCount == 0) {
        m_sender.SendCommands(command);
        return false;
    }
    return send(command, m_state.ReplyMvCropWin, waitCount);
}

bool DeviceCommands::SetOutMvInput(bool on)
{
    return send(CommandText::SetOutMvInput(on), m_state.ReplyMvInput, 0);
}

// ---- peripherals ----

bool DeviceCommands::SetPeriphRelay(int n, bool closed)
{
    return send(CommandText::SetPeriphRelay(n, closed), m_state.ReplyRelay, 0);
}

bool DeviceCommands::SetPeriphRs232(const QString &settings, const QString &data)
{
    // The result is SendCommands's own, since no reply slot is attached.
    return m_sender.SendCommands(CommandText::SetPeriphRs232(settings, data));
}

// ---- routing ----

bool DeviceCommands::RouteInputToOutputs(int i, const QString &outputList, int waitCount)
{
    // Input numbers start at 1, so 0 or a negative number returns false before anything is sent or
    // cleared.
    if (i <= 0)
        return false;
    // The reply is awaited before the texts are cleared. The clearing happens whatever the answer,
    // so the outputs show as unmarked even when the device did not answer in time.
    const bool answered = send(CommandText::SetInVideoOut(i, outputList), m_state.ReplyRoute, waitCount);
    // Each item's leading number is an output, e.g. "3,5" gives 3 and 5. Numbers outside
    // 1..VideoOutputSlots are skipped, so audio slots, which sit after the video slots, keep their
    // texts.
    const QStringList items = outputList.split(u',');
    for (const QString &item : items) {
        const int o = LeadingInt(item);
        if (o < 1 || o > m_state.VideoOutputSlots())
            continue;
        ListSet(m_state.OutFreeze, o, QString());
        ListSet(m_state.OutBlackMute, o, QString());
        ListSet(m_state.OutAudioMute, o, QString());
    }
    return answered;
}

void DeviceCommands::RouteSelected()
{
    const int o = m_state.SelectedOutput;
    const int i = m_state.SelectedInput;
    // The output may be any slot up to TotalOutputs, audio ones included, and the input must
    // exist. Otherwise nothing changes, not even RouteChanged.
    if (o < 1 || o > m_state.TotalOutputs() || i < 1 || i > m_state.InputCount)
        return;
    // Marked before the switch goes out: a poll tick that runs during the wait for its answer
    // then reads the routing after the switch, never an answer from before it.
    m_state.RouteChanged = 1;
    // This counts every attempted switch. It rises before the cell kind is known, so it also rises
    // when the default case sends nothing.
    ++m_state.routeSwitches;
    // The kind is the one RefreshCells last stored for this output cell.
    switch (ListAt(m_state.OutputCell, o).Kind) {
    case DisplayCell::kPlain:
    case DisplayCell::kMultiviewer:
        // Plain and multiviewer cells route only their own number, e.g. output 5 sends the list
        // "5".
        RouteInputToOutputs(i, QString::number(o), kRouteWait);
        break;
    case DisplayCell::kWall: {
        // wallOutputs returns the outputs in row/column order; sorting by number makes the list
        // ascending, so a wall of 4,2,3,1 in grid order is sent as "1,2,3,4". An empty wall yields
        // an empty list and nothing is sent.
        QList<int> wall = m_state.wallOutputs(m_state.wallOf(o));
        std::sort(wall.begin(), wall.end());
        QStringList outputs;
        for (const int k : std::as_const(wall))
            outputs.append(QString::number(k));
        if (!outputs.isEmpty())
            RouteInputToOutputs(i, outputs.join(u','), kRouteWait);
        break;
    }
    case DisplayCell::kAudio:
        // An audio cell is switched with the LR audio command, which carries only the input, not
        // the output number.
        SetOutLrAudio(i);
        break;
    default:
        break;
    }
}

} // namespace qk
