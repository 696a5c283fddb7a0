#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

// The text of every command the program sends, without the "!" CR framing. An input or output
// number follows IN or OUT directly ("GET OUT3 TVWALL"); ON/OFF arguments come from booleans.
class CommandText
{
public:
    static QString onOff(bool on);
    // The 16-bit value as high and low byte, each two upper-case hex digits and a space.
    static QString HexWord(int value);

    // ---- system ----
    static QString GetSysSize();
    static QString GetSysRouteMatrix();
    static QString GetSysVersion();
    static QString GetSysDevName();
    static QString SetSysDevName(const QString &name);
    static QString GetSysFactoryDevName();
    static QString GetSysIp();
    static QString GetSysSn();
    static QString GetSysPanelLock();
    static QString SetSysPanelLock(bool on);
    static QString GetSysIr();
    static QString SetSysIr(bool on);
    static QString SetSysResetAll();
    static QString SetSysRestartAll();
    static QString SetSysLoadScene(int n);
    static QString SetSysSaveScene(int n);
    static QString GetSysBind();
    static QString SetSysBind(bool on);
    static QString GetSysBindPort();
    static QString SetSysBindPort(const QString &list, bool on);
    // The BIND-PORT write of the bound pairs (odd input numbers): the OFF command for the
    // unbound pairs first, then the ON command for the bound ones; empty lists send nothing.
    // Only pairs whose both inputs exist are named.
    static QStringList SetSysBindPorts(const QList<int> &bindPorts, int inputCount);
    static QString GetSysBackup();
    static QString SetSysBackup(bool on);
    static QString GetSysBackupPort();
    static QString SetSysBackupPort(int n);

    // ---- inputs ----
    static QString GetInState();
    static QString GetInSignal(int i);
    static QString GetInAudio(int i);
    static QString SetInAudio(int i, const QString &mode);
    static QString GetInEdidIndex(int i);
    static QString SetInEdidIndex(int i, int n);
    static QString SetInEdidPart(int i, int k, const QString &bytes);
    static QString SetInVideoOut(int i, const QString &outputList);

    // ---- outputs ----
    static QString GetOutState();
    static QString GetOutSignal(int o);
    static QString SetOutSignal(int o, const QString &mode);
    static QString GetOutResoUser(int o);
    static QString SetOutResoUser(int o, const QString &value);
    static QString GetOutMirror(int o);
    static QString SetOutMirror(int o, const QString &mode);
    static QString GetOutType(int o);
    static QString SetOutType(int o, const QString &mode);
    // Output 0 addresses all outputs.
    static QString GetOutVka(int o);
    static QString SetOutVka(int o, const QString &value);
    static QString GetOutTsp(int o);
    static QString SetOutTsp(int o, const QString &n);
    static QString SetOutFreeze(int o, bool on);
    static QString SetOutBlackMute(int o, bool on);
    static QString SetOutAudioMute(int o, bool on);
    static QString GetOutLrAudio();
    static QString SetOutLrAudio(int i);
    static QString GetOutTvWall(int o);
    // Eleven numbers: enable, wall, rows, columns, row, column, bezel left, right, top, bottom,
    // input.
    static QString SetOutTvWall(int o, const QList<int> &numbers);
    // Takes output o out of every wall, keeping its input.
    static QString SetOutTvWallRemove(int o, int input);
    // Outputs placed, largest column count, largest row count.
    static QString SetOutWallInterface(int a, int b, int c);
    static QString GetOutMvEnable(int o);
    static QString SetOutMvEnable(int o, bool on);
    static QString GetOutMvAudioSrc(int o);
    static QString SetOutMvAudioSrc(int o, const QString &value);
    static QString GetOutMvShowWin(int o, int w);
    static QString SetOutMvShowWin(int o, int w, bool on);
    // The window that output o stands for in its group of four, from the crosspoint.
    static QString SetOutMvShowWinOfOutput(int o, bool on);
    static QString GetOutLayerWin(int o, int w);
    static QString SetOutLayerWin(int o, int w, int n);
    static QString GetOutMvViewWin(int o, int w);
    static QString SetOutMvViewWin(int o, int w, int x, int y, int width, int height);
    static QString GetOutMvCropWin(int o, int w);
    // Each value is kept to its low 8 bits.
    static QString SetOutMvCropWin(int o, int w, int cx, int cy, int clx, int cly);
    static QString GetOutMvInput();
    static QString SetOutMvInput(bool on);
    static QString GetOutEdid(int o);

    // ---- peripherals ----
    static QString GetPeriphRelay(int n);
    static QString SetPeriphRelay(int n, bool closed);
    // data travels with the device's escapes; "!", "|", CR and LF are escaped here so that the
    // text stays one command.
    static QString SetPeriphRs232(const QString &settings, const QString &data);
};

} // namespace qk
