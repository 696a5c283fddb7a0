/*
 * Checks which outputs a click switches. flagSwitch toggles freeze, black or mute for one output,
 * reading only the clicked output's current value. When that output belongs to a wall with a
 * record in Walls, the change spreads to every output of that wall. headerSwitch picks the outputs
 * an input header click routes to, in slots rounded up to whole groups of four. When the
 * multiviewer-4 feed is on, clicking input 4 spares the multiviewer windows.
 */
#include <gtest/gtest.h>

#include "crosspoint/SwitchTargets.h"
#include "link/DeviceState.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

TEST(SwitchTargets, AFlagSwitchesTheWholeWallOfARecordedWall)
{
    DeviceState s;
    s.ResizeDeviceState(8, 8, 1);
    // Wall 1 (recorded) holds 6 then 2; wall 4 has no record; output 3 is in no wall.
    s.Walls[2].id = 1;
    // The place strings put output 6 first and output 2 second in wall 1, which is why both wall
    // cases list 6 before 2.
    s.WallPlace[2] = u"1,1,2"_s;
    s.WallPlace[6] = u"1,1,1"_s;
    s.WallPlace[7] = u"4,1,1"_s;
    s.WallPlace[8] = u"4,1,2"_s;
    s.OutFreeze[2] = u"1"_s;
    s.OutBlackMute[6] = u"1"_s;
    s.OutAudioMute[3] = u"1"_s;
    // Output 9 is the audio slot, and "0" reads as off just like an empty value.
    s.OutFreeze[9] = u"0"_s;

    struct Case
    {
        const char *what;
        OutputFlag flag;
        int o;
        bool on;
        QList<int> outputs;
    };
    // The new state is the opposite of the clicked output's flag. Output 2 is frozen, so the
    // result is off for the whole wall, even though output 6 is not frozen.
    const Case cases[] = {
        { "wall output, flag off", OutputFlag::Freeze, 6, true, { 6, 2 } },
        { "the chosen output decides for the wall", OutputFlag::Freeze, 2, false, { 6, 2 } },
        { "each flag reads its own values", OutputFlag::Black, 2, true, { 6, 2 } },
        { "output in no wall", OutputFlag::Mute, 3, false, { 3 } },
        { "wall the program has no record of", OutputFlag::Freeze, 7, true, { 7 } },
        { "\"0\" is off", OutputFlag::Freeze, 9, true, { 9 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FlagSwitch change = flagSwitch(s, c.flag, c.o);
        EXPECT_EQ(change.on, c.on);
        EXPECT_EQ(change.outputs, c.outputs);
    }
}

TEST(SwitchTargets, AHeaderSwitchesEveryVideoSlotButTheMultiviewerPictureSparesItsWindows)
{
    struct Case
    {
        const char *what;
        int outputs;
        QList<int> mvGroups;
        int input;
        bool mv4FeedOn;
        bool mv4Picture;
        QList<int> switched;
    };
    // Nine outputs give twelve slots. With both groups 1 and 5 enabled, all eight outputs are
    // windows, so the feed leaves nothing to switch.
    const Case cases[] = {
        { "plain input", 8, { 5 }, 3, true, false, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "input 4 without the feed", 8, { 5 }, 4, false, false, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "input 4 with the feed", 8, { 5 }, 4, true, true, { 1, 2, 3, 4 } },
        { "nine outputs take the extra slots", 9, {}, 1, false, false,
            { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } },
        { "every output shows a multiviewer", 8, { 1, 5 }, 4, true, true, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DeviceState s;
        s.ResizeDeviceState(8, c.outputs, 1);
        for (int g : c.mvGroups)
            s.SetMvGroupValue(s.MvEnable, g, u"ON"_s);
        // RefreshCells must run before headerSwitch so the multiviewer rows are known.
        s.RefreshCells(true, true);
        const HeaderSwitch change = headerSwitch(s, c.input, c.mv4FeedOn);
        EXPECT_EQ(change.mv4Picture, c.mv4Picture);
        EXPECT_EQ(change.outputs, c.switched);
    }
}

} // namespace
} // namespace qk
