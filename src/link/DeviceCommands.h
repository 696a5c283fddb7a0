#pragma once

#include <QList>
#include <QString>

namespace qk {

class CommandSender;
struct DeviceState;

// The commands that change the device, each sent with its reply slot and wait count. Queries
// are sent by step machines: CommandSender::SendAndArm with a CommandText query and its slot.
// A bool result tells whether the answer came within the wait (with wait 0: during the single
// event pass after sending).
class DeviceCommands
{
public:
    // The wait count of the routing and multiviewer commands that are waited for.
    static constexpr int kRouteWait = 10;

    DeviceCommands(CommandSender &sender, DeviceState &state);

    // ---- system ----
    bool SetSysDevName(const QString &name);
    bool SetSysPanelLock(bool on);
    bool SetSysIr(bool on);
    void SetSysResetAll();
    void SetSysRestartAll();
    bool SetSysLoadScene(int n);
    bool SetSysSaveScene(int n);
    bool SetSysBind(bool on);
    // Writes BindPorts of the state: the unbound pairs OFF, then the bound pairs ON.
    void SetSysBindPorts();
    bool SetSysBackup(bool on);
    bool SetSysBackupPort(int n);

    // ---- inputs ----
    bool SetInAudio(int i, const QString &mode);
    bool SetInEdidIndex(int i, int n);

    // ---- outputs ----
    bool SetOutSignal(int o, const QString &mode);
    bool SetOutResoUser(int o, const QString &value);
    bool SetOutMirror(int o, const QString &mode);
    bool SetOutType(int o, const QString &mode);
    bool SetOutVka(int o, const QString &value);
    bool SetOutTsp(int o, const QString &n);
    bool SetOutFreeze(int o, bool on);
    bool SetOutBlackMute(int o, bool on);
    bool SetOutAudioMute(int o, bool on);
    bool SetOutLrAudio(int i);
    bool SetOutTvWall(int o, const QList<int> &numbers);
    bool SetOutTvWallRemove(int o, int input);
    bool SetOutWallInterface(int a, int b, int c);
    bool SetOutMvEnable(int o, bool on);
    bool SetOutMvAudioSrc(int o, const QString &value);
    bool SetOutMvShowWin(int o, int w, bool on, int waitCount);
    bool SetOutLayerWin(int o, int w, int n);
    // With waitCount 0 the geometry is sent without a slot; otherwise waited for.
    bool SetOutMvViewWin(int o, int w, int x, int y, int width, int height, int waitCount);
    bool SetOutMvCropWin(int o, int w, int cx, int cy, int clx, int cly, int waitCount);
    bool SetOutMvInput(bool on);

    // ---- peripherals ----
    bool SetPeriphRelay(int n, bool closed);
    // No answer is awaited; false when the command could not be written.
    bool SetPeriphRs232(const QString &settings, const QString &data);

    // ---- routing ----
    // Switches input i to the comma-separated outputs and shows them as neither frozen,
    // blanked nor muted until the device says otherwise. Nothing is sent for i <= 0.
    bool RouteInputToOutputs(int i, const QString &outputList, int waitCount);
    // Routes SelectedInput to SelectedOutput (a whole wall for an output of a video wall) and
    // sets RouteChanged.
    void RouteSelected();

private:
    bool send(const QString &command, QString &slot, int waitCount);

    CommandSender &m_sender;
    DeviceState &m_state;
};

} // namespace qk
