#pragma once

// The application's picture of the connected device as last read.
//
// Written only by the reply parser and the helpers below; read by every view.
// All arrays are 1-based (element 0 exists and is unused, see config/Lists.h).
// Output numbering: 1..OutputCount video outputs, then ExtraOutputCount slots that
// complete the last group of four, then AudioOutputCount audio outputs.

#include "config/VideoWall.h"
#include "link/DisplayCell.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <type_traits>

namespace qk {

class ReplyWords;

struct DeviceState
{
    DeviceState();

    // ---- size (from the selected model) ----
    int InputCount = 0;
    int OutputCount = 0;
    int ExtraOutputCount = 0; // 3 when OutputCount is 9, else 0
    int AudioOutputCount = 0;

    // ---- routing and per-output state, 1..TotalOutputs() ----
    QList<int> Route; // routed input; 0 = none
    QList<int> OutState; // 1 = display connected
    QStringList OutSignal; // resolution option code
    QStringList OutTypeReply; // whole OUT-TYPE reply text
    QStringList OutType; // its first word
    QStringList OutUserReso; // e.g. 1920x1080p60; empty = none
    QStringList OutMirror; // rotation option code
    QStringList OutVka; // no-signal option code
    QStringList OutTsp; // test-pattern option code
    QStringList OutFreeze; // "0" off, "1" on, empty unknown
    QStringList OutBlackMute; // same coding
    QStringList OutAudioMute; // same coding
    QStringList MvEnable; // "ON" for the four outputs of a group whose multiviewer is on
    QStringList MvAudioSrc; // group value, stored on all four outputs
    // Window values: window w of the group starting at output g is kept at index g - 1 + w.
    QStringList MvShowWin; // "ON" or empty
    QStringList MvLayerWin; // "1".."4"
    QStringList MvViewWin; // "x,y,width,height"
    QStringList MvCropWin; // four values 0..255 joined by ","
    QStringList WallPlace; // "wall,row,column"; empty = in no wall
    QStringList WallBezel; // "left,right,top,bottom"

    // ---- per-input state, 1..InputCount ----
    QStringList InSignal; // resolution text; empty = no signal
    QList<int> InState; // 0 nothing, 1 and 2 the two signal states
    QStringList InEdidIndex; // EDID option code
    QStringList InType;
    QStringList InAudio; // audio option code

    // ---- other device values ----
    static constexpr int kRelayCount = 100;
    QList<int> Relay; // 1..100, non-zero = contact closed
    int VideoWallCount = 4;
    QList<VideoWall> Walls; // 1..VideoWallCount
    struct Grid
    {
        int rows = 0;
        int cols = 0;
        bool operator==(const Grid &) const = default;
    };
    Grid WallInterface;
    int MvInputOn = 0;
    int AutoReportOn = 0;
    int BindOn = 0;
    QList<int> BindPorts; // 1-based; each bound pair as its odd input number
    int BackupOn = 0;
    int BackupPort = 0;
    int IrOn = 0;
    int PanelLockOn = 0;
    QString EdidPartText; // the 16 payloads of an EDID read joined by " "
    // Complete wall reads (the wall step of a full read) since the last resize, that is
    // since the device was selected: until then Walls holds nothing of this device.
    int WallReadCount = 0;

    // ---- reply slots: empty = no answer yet ----
    QString ReplySize;
    QString ReplyRoute;
    QString ReplyVersion;
    QString ReplyDevName;
    QString ReplyFactoryDevName;
    QString ReplyIp;
    QString ReplySerial;
    QString ReplyPanelLock;
    QString ReplyIr;
    QString ReplyAutoReport;
    QString ReplyBind;
    QString ReplyBindPort;
    QString ReplyBackup;
    QString ReplyBackupPort;
    QString ReplyScene;
    QString ReplyInState;
    QString ReplyInType;
    QString ReplyInSignal;
    QString ReplyAudio;
    QString ReplyEdidIndex;
    QString ReplyEdid;
    QString ReplyEdidPart16;
    QString ReplyRelay;
    QString ReplyOutState;
    QString ReplyOutTypeRaw;
    QString ReplyOutSignal;
    QString ReplyUserReso;
    QString ReplyMirror;
    QString ReplyOutType;
    QString ReplyVka;
    QString ReplyTsp;
    QString ReplyFreeze;
    QString ReplyBlackMute;
    QString ReplyAudioMute;
    QString ReplyLrAudio;
    QString ReplyTvWall;
    QString ReplyBezel;
    QString ReplyWallInterface;
    QString ReplyMvEnable;
    QString ReplyMvAudioSrc;
    QString ReplyMvShowWin;
    QString ReplyLayerWin;
    QString ReplyMvViewWin;
    QString ReplyMvCropWin;
    QString ReplyMvInput;

    // ---- user-interface values kept beside the state ----
    int SelectedInput = 0;
    int SelectedOutput = 0;
    // Display-cell changes since the last repaint; kFullRepaint asks for a full one.
    static constexpr int kFullRepaint = 0x10000;
    int ChangeCount = 0;
    int ShownInputCount = 4;
    int ShownOutputCount = 4;
    int ReadProgress = 0; // 0 = no full read; else its percentage (1 asks for one)
    int RouteChanged = 0;
    // Routes set through RouteSelected so far: the state read tells by it whether its routing
    // request went out before or after a switch.
    int routeSwitches = 0;
    // Calls of ResizeDeviceState so far: a new number means another selection, whose values
    // are not to be compared with those read before it.
    int selectionCount = 0;

    // ---- display cells ----
    QList<DisplayCell> InputCell; // 1..InputCount
    QList<DisplayCell> OutputCell; // 1..TotalOutputs()

    // OutputCount + ExtraOutputCount: the outputs that take part in groups of four.
    int VideoOutputSlots() const { return OutputCount + ExtraOutputCount; }
    // T: every output number, audio outputs included.
    int TotalOutputs() const { return OutputCount + ExtraOutputCount + AudioOutputCount; }
    // First output of the multiviewer group of output o.
    static int GroupFirst(int o) { return 4 * ((o - 1) / 4) + 1; }

    // Sizes every array for a device with these counts and clears the values read from it,
    // the wall table included.
    void ResizeDeviceState(int inputs, int outputs, int audioOutputs);
    // Empties every reply slot.
    void ClearReplySlots();

    // Stores value and counts a change in ChangeCount; returns whether it changed.
    template<typename T> bool SetCounted(T &field, const std::type_identity_t<T> &value)
    {
        const bool changed = !(field == value);
        if (changed)
            ++ChangeCount;
        field = value;
        return changed;
    }

    // Window w (clamped to 1..4) of the group of output o; ignored for outputs outside
    // 1..VideoOutputSlots().
    void SetMvWindowValue(QStringList &array, int o, int w, const QString &text) const;
    // All four entries of the group of output o; ignored outside 1..VideoOutputSlots().
    void SetMvGroupValue(QStringList &array, int o, const QString &text) const;

    // ---- video walls ----
    // WallPlace is the one account of which output sits in which cell of which wall; the
    // wall table (Walls) describes the walls themselves. Its outputs texts are the walls'
    // layouts as read and stored, and a partial read can leave them behind.
    static constexpr int kNoWall = -1;
    struct WallCell
    {
        int wall = kNoWall; // the device's wall number
        int row = 0; // from 1
        int column = 0; // from 1
        bool operator==(const WallCell &) const = default;
    };
    // Where output o sits; wall kNoWall when it is in no wall.
    WallCell wallCellOf(int o) const;
    int wallOf(int o) const { return wallCellOf(o).wall; }
    // The outputs 1..OutputCount that wall holds, row by row and left to right as its
    // cells go; empty for kNoWall.
    QList<int> wallOutputs(int wall) const;
    // The slot of Walls that holds the record of wall; 0 when the program has none.
    int wallSlot(int wall) const;

    // Turns the state into display cells; returns ChangeCount. The audio rows are shown to
    // an administrator always and to an end user when showAudioToUser is set.
    int RefreshCells(bool showAudioToUser, bool adminMode);

    // Takes the next word of replyText as a hexadecimal byte; returns its decimal text.
    static QString HexByteText(QString &replyText);
    static QString HexByteText(ReplyWords &words);
    // Takes a high and a low hexadecimal byte; returns the 16-bit value's decimal text.
    static QString HexWordText(QString &replyText);
    static QString HexWordText(ReplyWords &words);
};

} // namespace qk
