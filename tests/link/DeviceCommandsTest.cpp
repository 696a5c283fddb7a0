/*
 * Drives DeviceCommands on top of the LinkRig harness, which exposes the lines the sender wrote
 * and the time spent waiting. Each change writes one line ending in "!\r" and empties the
 * DeviceState reply slot that the device's answer will fill. Multiviewer changes given a timeout
 * also wait for that answer in 100 ms steps. The routing tests check which outputs lose their
 * freeze and mute marks, and how the selected output's cell kind chooses a video route, a
 * whole-wall route or an audio route. Selections outside the device are ignored.
 */
#include "LinkRig.h"

#include "link/DeviceCommands.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

// Hands the rig's own sender and state to the commands, so writes land in the rig's record and
// slot changes show through rig.state.
struct CommandsRig : LinkRig
{
    // Base classes are built before members, so the sender and state already exist when this
    // member is initialised.
    DeviceCommands commands { sender, state };
};

} // namespace

// Each row calls one setter on a fresh rig whose slot was first set to "old". It then expects the
// single written line, the time waited and the emptied slot.
TEST(DeviceCommands, EachChangeEmptiesItsSlotAndWaitsItsCount)
{
    struct Row
    {
        std::function<void(DeviceCommands &)> call;
        QString sent;
        QString DeviceState::*slot; // null: sent without a slot
        int steps; // 100 ms steps waited without an answer
    };
    using D = DeviceCommands;
    // Multiviewer changes given a timeout of 10 wait 9 steps (900 ms) when nothing answers. With a
    // timeout of 0 they do not wait, and the view and crop windows then clear no slot at all.
    const Row rows[] = {
        { [](D &d) { d.SetSysDevName(u"Hall"_s); }, u"SET SYS DEVNAME Hall"_s, &DeviceState::ReplyDevName,
            0 },
        { [](D &d) { d.SetSysPanelLock(true); }, u"SET SYS PANEL-LOCK ON"_s, &DeviceState::ReplyPanelLock,
            0 },
        { [](D &d) { d.SetSysIr(false); }, u"SET SYS IR OFF"_s, &DeviceState::ReplyIr, 0 },
        { [](D &d) { d.SetSysResetAll(); }, u"SET SYS RESET ALL"_s, nullptr, 0 },
        { [](D &d) { d.SetSysRestartAll(); }, u"SET SYS RESTART ALL"_s, nullptr, 0 },
        { [](D &d) { d.SetSysLoadScene(2); }, u"SET SYS LOAD-SCENE 2"_s, &DeviceState::ReplyScene, 0 },
        { [](D &d) { d.SetSysSaveScene(2); }, u"SET SYS SAVE-SCENE 2"_s, &DeviceState::ReplyScene, 0 },
        { [](D &d) { d.SetSysBind(true); }, u"SET SYS BIND ON"_s, &DeviceState::ReplyBind, 0 },
        { [](D &d) { d.SetSysBackup(true); }, u"SET SYS BACKUP ON"_s, &DeviceState::ReplyBackup, 0 },
        { [](D &d) { d.SetSysBackupPort(3); }, u"SET SYS BACKUP-PORT 3"_s, &DeviceState::ReplyBackupPort, 0 },
        { [](D &d) { d.SetInAudio(1, u"2"_s); }, u"SET IN1 AUDIO 2"_s, &DeviceState::ReplyAudio, 0 },
        { [](D &d) { d.SetInEdidIndex(1, 4); }, u"SET IN1 EDID-INDEX 4"_s, &DeviceState::ReplyEdidIndex, 0 },
        { [](D &d) { d.SetOutSignal(2, u"5"_s); }, u"SET OUT2 OUT-SIGNAL 5"_s, &DeviceState::ReplyOutSignal,
            0 },
        { [](D &d) { d.SetOutResoUser(2, u"1280x720p50"_s); }, u"SET OUT2 RESO-USER 1280x720p50"_s,
            &DeviceState::ReplyUserReso, 0 },
        { [](D &d) { d.SetOutMirror(2, u"1"_s); }, u"SET OUT2 MIRROR 1"_s, &DeviceState::ReplyMirror, 0 },
        { [](D &d) { d.SetOutType(2, u"DVI"_s); }, u"SET OUT2 OUT-TYPE DVI"_s, &DeviceState::ReplyOutType,
            0 },
        { [](D &d) { d.SetOutVka(0, u"1"_s); }, u"SET OUT VKA 1"_s, &DeviceState::ReplyVka, 0 },
        { [](D &d) { d.SetOutTsp(2, u"3"_s); }, u"SET OUT2 TSP 3"_s, &DeviceState::ReplyTsp, 0 },
        { [](D &d) { d.SetOutFreeze(2, true); }, u"SET OUT2 FREEZE ON"_s, &DeviceState::ReplyFreeze, 0 },
        { [](D &d) { d.SetOutBlackMute(2, true); }, u"SET OUT2 BLACKMUTE ON"_s, &DeviceState::ReplyBlackMute,
            0 },
        { [](D &d) { d.SetOutAudioMute(2, true); }, u"SET OUT2 AUDIOMUTE ON"_s, &DeviceState::ReplyAudioMute,
            0 },
        { [](D &d) { d.SetOutLrAudio(3); }, u"SET OUT LRAUDIO IN3"_s, &DeviceState::ReplyLrAudio, 0 },
        { [](D &d) { d.SetOutTvWallRemove(5, 2); }, u"SET OUT5 TVWALL 0 0 1 1 1 1 0 0 0 0 2"_s,
            &DeviceState::ReplyTvWall, 0 },
        { [](D &d) { d.SetOutWallInterface(4, 2, 2); }, u"SET OUT WALL-INTERFACE 4 2 2"_s,
            &DeviceState::ReplyWallInterface, 0 },
        { [](D &d) { d.SetOutMvEnable(5, true); }, u"SET OUT5 MV-ENABLE ON"_s, &DeviceState::ReplyMvEnable,
            9 },
        { [](D &d) { d.SetOutMvAudioSrc(5, u"1"_s); }, u"SET OUT5 MV-AUDIOSRC 1"_s,
            &DeviceState::ReplyMvAudioSrc, 9 },
        { [](D &d) { d.SetOutMvShowWin(13, 1, true, 10); }, u"SET OUT13 MV-SHOWWIN1 ON"_s,
            &DeviceState::ReplyMvShowWin, 9 },
        { [](D &d) { d.SetOutMvShowWin(13, 1, false, 0); }, u"SET OUT13 MV-SHOWWIN1 OFF"_s,
            &DeviceState::ReplyMvShowWin, 0 },
        { [](D &d) { d.SetOutLayerWin(1, 2, 3); }, u"SET OUT1 LAYER-WIN2 3"_s, &DeviceState::ReplyLayerWin,
            0 },
        { [](D &d) { d.SetOutMvViewWin(1, 1, 0, 0, 1920, 1080, 10); },
            u"SET OUT1 MV-VIEWWIN1 00 00 00 00 07 80 04 38"_s, &DeviceState::ReplyMvViewWin, 9 },
        { [](D &d) { d.SetOutMvViewWin(1, 1, 0, 0, 1920, 1080, 0); },
            u"SET OUT1 MV-VIEWWIN1 00 00 00 00 07 80 04 38"_s, nullptr, 0 },
        { [](D &d) { d.SetOutMvCropWin(1, 2, 0, 0, 16, 32, 10); }, u"SET OUT1 MV-CROPWIN2 00 00 10 20"_s,
            &DeviceState::ReplyMvCropWin, 9 },
        { [](D &d) { d.SetOutMvCropWin(1, 2, 0, 0, 16, 32, 0); }, u"SET OUT1 MV-CROPWIN2 00 00 10 20"_s,
            nullptr, 0 },
        { [](D &d) { d.SetOutMvInput(true); }, u"SET OUT MVINPUT ON"_s, &DeviceState::ReplyMvInput, 0 },
        { [](D &d) { d.SetPeriphRelay(2, true); }, u"SET PERIPH RELAY2 1"_s, &DeviceState::ReplyRelay, 0 },
        { [](D &d) { d.SetPeriphRs232(u"9600"_s, u"hi"_s); }, u"SET PERIPH RS232 0 9600 hi"_s, nullptr, 0 },
    };
    for (const Row &row : rows) {
        // Labels any failure with the row's expected text, since the lambdas themselves print
        // nothing useful.
        SCOPED_TRACE(row.sent.toStdString());
        // A fresh rig per row, so the wait starts at 0 and the written list holds only this row's
        // line.
        CommandsRig rig;
        // A row without a slot must leave the geometry slots alone.
        if (row.slot)
            rig.state.*row.slot = u"old"_s;
        else
            rig.state.ReplyMvViewWin = rig.state.ReplyMvCropWin = u"old"_s;
        row.call(rig.commands);
        // Every command gets the terminator "!\r" appended and goes out as exactly one write.
        EXPECT_EQ(rig.written(), QStringList { row.sent + u"!\r"_s });
        // Waiting grows by 100 ms per step, so 9 steps read as 900.
        EXPECT_EQ(rig.wait.now(), 100 * row.steps);
        if (row.slot) {
            EXPECT_TRUE((rig.state.*row.slot).isEmpty());
        } else {
            EXPECT_EQ(rig.state.ReplyMvViewWin, u"old"_s);
            EXPECT_EQ(rig.state.ReplyMvCropWin, u"old"_s);
        }
    }
}

// With the default 8 inputs, BindPorts {0, 1, 5} binds inputs 1 and 5; the leading 0 shows up in
// neither list. The OFF list 3,7 is written before the ON list 1,5.
TEST(DeviceCommands, BindPortsWriteTheStateInTwoCommands)
{
    CommandsRig rig;
    rig.state.BindPorts = { 0, 1, 5 };
    rig.commands.SetSysBindPorts();
    EXPECT_EQ(
        rig.written(), (QStringList { u"SET SYS BIND-PORT 3,7 OFF!\r"_s, u"SET SYS BIND-PORT 1,5 ON!\r"_s }));
}

// Routing clears the freeze, black-mute and audio-mute marks, but only of outputs that exist on
// the device and were named in the route.
TEST(DeviceCommands, RoutingClearsTheMarksOfTheSwitchedOutputsOnly)
{
    CommandsRig rig; // 8 inputs, 8 outputs
    for (int o = 1; o <= 8; ++o) {
        rig.state.OutFreeze[o] = u"1"_s;
        rig.state.OutBlackMute[o] = u"0"_s;
        rig.state.OutAudioMute[o] = u"1"_s;
    }
    // 99 lies beyond the 8 outputs, so it is sent as given but clears nothing. The timeout of 10
    // waits 900 ms, as the multiviewer changes do.
    EXPECT_FALSE(rig.commands.RouteInputToOutputs(2, u"1,2,5,99"_s, 10));
    EXPECT_EQ(rig.written(), QStringList { u"SET IN2 VIDEO OUT1,2,5,99!\r"_s });
    EXPECT_EQ(rig.wait.now(), 900);
    for (int o = 1; o <= 8; ++o) {
        const bool switched = o == 1 || o == 2 || o == 5;
        EXPECT_EQ(rig.state.OutFreeze[o].isEmpty(), switched) << o;
        EXPECT_EQ(rig.state.OutBlackMute[o].isEmpty(), switched) << o;
        EXPECT_EQ(rig.state.OutAudioMute[o].isEmpty(), switched) << o;
    }

    // Input 0 is no input, so output 3's freeze mark stays in place.
    rig.commands.RouteInputToOutputs(0, u"3"_s, 10);
    EXPECT_EQ(rig.written().size(), 1);
    EXPECT_EQ(rig.state.OutFreeze[3], u"1"_s);
}

// RouteSelected reads SelectedInput and SelectedOutput and looks at that output cell's Kind. It
// bumps RouteChanged even when the kind matches no command.
TEST(DeviceCommands, RouteSelectedSendsByTheKindOfTheOutputRow)
{
    struct Case
    {
        const char *name;
        int output;
        int kind;
        QStringList sent;
    };
    const Case cases[] = {
        { "plain output", 3, DisplayCell::kPlain, { u"SET IN2 VIDEO OUT3!\r"_s } },
        { "multiviewer output", 6, DisplayCell::kMultiviewer, { u"SET IN2 VIDEO OUT6!\r"_s } },
        { "wall output routes the whole wall", 5, DisplayCell::kWall, { u"SET IN2 VIDEO OUT1,2,5,6!\r"_s } },
        { "audio output", 9, DisplayCell::kAudio, { u"SET OUT LRAUDIO IN2!\r"_s } },
        { "unknown kind", 3, 2, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommandsRig rig;
        // 8 inputs, 8 video outputs and 1 audio output, so output 9 is the audio row.
        rig.state.ResizeDeviceState(8, 8, 1);
        // WallPlace texts read wall,row,column. Outputs 1, 2, 5 and 6 form wall 1, while 3 and 4
        // sit on walls 2 and 11, so a wall route sends exactly 1,2,5,6.
        for (int o : { 1, 2, 5, 6 })
            rig.state.WallPlace[o] = u"1,1,"_s + QString::number(o);
        rig.state.WallPlace[3] = u"2,1,1"_s;
        rig.state.WallPlace[4] = u"11,1,1"_s;
        // The kind is set directly: a plain output 3 routes alone even though its WallPlace names
        // wall 2.
        rig.state.OutputCell[c.output].Kind = c.kind;
        rig.state.SelectedInput = 2;
        rig.state.SelectedOutput = c.output;
        rig.commands.RouteSelected();
        EXPECT_EQ(rig.written(), c.sent);
        EXPECT_EQ(rig.state.RouteChanged, 1);
    }
}

// Input 0 or 9 and output 0 or 10 fall outside 8 inputs and 9 outputs (8 video plus 1 audio). For
// each, nothing is written and RouteChanged stays 0.
TEST(DeviceCommands, RouteSelectedIgnoresASelectionOutsideTheDevice)
{
    const std::pair<int, int> selections[] = { { 0, 1 }, { 9, 1 }, { 1, 0 }, { 1, 10 } };
    for (const auto &[input, output] : selections) {
        CommandsRig rig;
        rig.state.ResizeDeviceState(8, 8, 1);
        rig.state.SelectedInput = input;
        rig.state.SelectedOutput = output;
        rig.commands.RouteSelected();
        EXPECT_TRUE(rig.written().isEmpty());
        EXPECT_EQ(rig.state.RouteChanged, 0);
    }
}
