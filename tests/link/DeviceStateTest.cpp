/*
 * Covers DeviceState, the model of one device that the commands and the view share. It checks
 * array sizing, counted setters, multiviewer writers, hex reply decoders, the cell refresh and
 * wall lookups. Arrays are indexed by input or output number with index 0 unused, so after
 * ResizeDeviceState each holds count+1 entries. RefreshCells reads InState, OutState, Route,
 * WallPlace and MvEnable, writes InputCell and OutputCell, and returns ChangeCount plus a
 * full-repaint bit when the layout moved. The wall queries parse WallPlace texts of the form
 * wall,row,column.
 */
#include "link/DeviceState.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace Qt::StringLiterals;

namespace {

// Visible rows of the output cells, as output numbers with their kinds.
QList<QPair<int, int>> VisibleRows(const DeviceState &s)
{
    QList<QPair<int, int>> rows;
    // Starts at 1 because index 0 of OutputCell is no output.
    for (int o = 1; o < s.OutputCell.size(); ++o)
        if (s.OutputCell[o].Visible)
            rows.append({ o, s.OutputCell[o].Kind });
    return rows;
}

} // namespace

// The defaults describe an 8x8 device with 4 walls plus entry 0, 4 inputs and 4 outputs shown, 101
// relay entries and one leading bind-port entry.
TEST(DeviceState, StartsWithTheDefaultSizes)
{
    DeviceState s;
    EXPECT_EQ(s.InputCount, 8);
    EXPECT_EQ(s.OutputCount, 8);
    EXPECT_EQ(s.TotalOutputs(), 8);
    EXPECT_EQ(s.VideoWallCount, 4);
    ASSERT_EQ(s.Walls.size(), 5);
    EXPECT_EQ(s.Walls[4].id, -1);
    EXPECT_EQ(s.ShownInputCount, 4);
    EXPECT_EQ(s.ShownOutputCount, 4);
    EXPECT_EQ(s.ChangeCount, 0);
    EXPECT_EQ(s.Relay.size(), 101);
    EXPECT_EQ(s.BindPorts.size(), 1);
}

// ResizeDeviceState(4, 9, 2) rounds the 9 video outputs up to 12 slots (3 extra) and adds the 2
// audio outputs, for 14 in all. Output arrays get 15 entries and input arrays 5. It also resets
// the walls to id -1 with no name, zeroes the device flags and the route, and cuts BindPorts back
// to one entry, while BindOn is kept.
TEST(DeviceState, ResizeSizesEveryArrayAndClearsDeviceFlags)
{
    DeviceState s;
    s.AutoReportOn = s.IrOn = s.PanelLockOn = s.MvInputOn = 1;
    s.BackupPort = 3;
    s.WallReadCount = 2;
    s.BindOn = 1;
    s.BindPorts.append(3);
    s.Route[2] = 5;
    s.Walls[2].id = 7; // a wall of the device selected before
    s.Walls[2].name = u"Hall"_s;

    s.ResizeDeviceState(4, 9, 2);
    ASSERT_EQ(s.Walls.size(), 5);
    EXPECT_EQ(s.Walls[2].id, -1);
    EXPECT_EQ(s.Walls[2].name, QString());
    EXPECT_EQ(s.ExtraOutputCount, 3);
    EXPECT_EQ(s.VideoOutputSlots(), 12);
    EXPECT_EQ(s.TotalOutputs(), 14);
    for (const auto *texts : { &s.OutSignal, &s.OutFreeze, &s.MvViewWin, &s.WallPlace, &s.WallBezel })
        EXPECT_EQ(texts->size(), 15);
    EXPECT_EQ(s.Route, QList<int>(15, 0));
    EXPECT_EQ(s.OutputCell.size(), 15);
    EXPECT_EQ(s.InState.size(), 5);
    EXPECT_EQ(s.InSignal.size(), 5);
    EXPECT_EQ(s.InputCell.size(), 5);
    EXPECT_EQ(s.AutoReportOn + s.IrOn + s.PanelLockOn + s.MvInputOn + s.BackupPort + s.WallReadCount, 0);
    EXPECT_EQ(s.BindPorts.size(), 1);
    EXPECT_EQ(s.BindOn, 1); // not part of the reset

    // 8 outputs fill two groups of four exactly, so no extra slots remain.
    s.ResizeDeviceState(8, 8, 0);
    EXPECT_EQ(s.ExtraOutputCount, 0);
    EXPECT_EQ(s.TotalOutputs(), 8);
}

// SetCounted writes and bumps ChangeCount only when the new value differs, and returns whether it
// did. It works on ints and on texts alike.
TEST(DeviceState, SetCountedCountsOnlyChanges)
{
    DeviceState s;
    int field = 3;
    EXPECT_FALSE(s.SetCounted(field, 3));
    EXPECT_EQ(s.ChangeCount, 0);
    EXPECT_TRUE(s.SetCounted(field, 4));
    EXPECT_EQ(field, 4);
    QString text;
    EXPECT_TRUE(s.SetCounted(text, u"x"_s));
    EXPECT_EQ(s.ChangeCount, 2);
}

// SetMvWindowValue writes index start+w-1, where start is the first output of o's group of four
// and w is clamped to 1..4. It writes nothing when o is 0 or the index falls outside the output
// array; for example, 6 outputs give an array of 7, so index 8 is out.
TEST(DeviceState, MultiviewerWritersStayInsideTheGroupAndTheArray)
{
    struct Case
    {
        int outputs, o, w;
        QList<int> written; // indices that get the text
    };
    const Case cases[] = {
        { 8, 5, 2, { 6 } }, { 8, 7, 1, { 5 } }, { 8, 1, 9, { 4 } }, // window clamped to 4
        { 8, 3, 0, { 1 } }, // and to 1
        { 8, 0, 1, {} }, // output 0
        { 8, 9, 1, {} }, // beyond the video outputs
        { 9, 11, 3, { 11 } }, // extra slot of a 9-output device
        { 6, 5, 4, {} }, // index 8 is beyond a 6-output device
    };
    for (const Case &c : cases) {
        DeviceState s;
        s.ResizeDeviceState(4, c.outputs, 0);
        s.SetMvWindowValue(s.MvLayerWin, c.o, c.w, u"X"_s);
        QList<int> got;
        for (int k = 0; k < s.MvLayerWin.size(); ++k)
            if (!s.MvLayerWin[k].isEmpty())
                got.append(k);
        EXPECT_EQ(got, c.written) << c.outputs << " outputs, o=" << c.o << " w=" << c.w;
        // The writers never grow the array, whatever output or window they are given.
        EXPECT_EQ(s.MvLayerWin.size(), s.TotalOutputs() + 1);
    }

    // SetMvGroupValue writes every index of o's group that lies in the array. For 6 outputs,
    // output 6 is in group 5..8 but only 5 and 6 exist; outputs 7 and 0 then add nothing.
    DeviceState s;
    s.ResizeDeviceState(4, 6, 0);
    s.SetMvGroupValue(s.MvEnable, 6, u"ON"_s);
    EXPECT_EQ(s.MvEnable, (QStringList { {}, {}, {}, {}, {}, u"ON"_s, u"ON"_s }));
    s.SetMvGroupValue(s.MvEnable, 7, u"ON"_s);
    s.SetMvGroupValue(s.MvEnable, 0, u"ON"_s);
    EXPECT_EQ(s.MvEnable.count(u"ON"_s), 2);
}

// HexByteText reads the first hex token, and a token above FF (1FF) gives 255. HexWordText reads
// two tokens as high and low byte, with a missing low byte counting as 0, so 1F gives 0x1F00 =
// 7936. An unreadable token counts as 0, and leading spaces are skipped.
TEST(DeviceState, HexTexts)
{
    const struct
    {
        QString reply;
        QString byte; // HexByteText
        QString word; // HexWordText
    } cases[] = {
        { u"1F"_s, u"31"_s, u"7936"_s },
        { u"07 80 11"_s, u"7"_s, u"1920"_s },
        { u"FF FF"_s, u"255"_s, u"65535"_s },
        { u"1FF 2"_s, u"255"_s, u"65282"_s },
        { u""_s, u"0"_s, u"0"_s },
        { u"  zz 03"_s, u"0"_s, u"3"_s },
    };
    for (const auto &c : cases) {
        // HexWordText removes what it reads from its argument, so each reader gets its own copy of
        // the reply.
        QString a = c.reply, b = c.reply;
        EXPECT_EQ(DeviceState::HexByteText(a), c.byte) << c.reply.toStdString();
        EXPECT_EQ(DeviceState::HexWordText(b), c.word) << c.reply.toStdString();
    }
    // Three successive reads walk six bytes: 00 10 is 16, 03 C0 is 960 and 02 1C is 540, leaving
    // the text empty.
    QString rest = u"00 10 03 C0 02 1C"_s;
    EXPECT_EQ(DeviceState::HexWordText(rest), u"16"_s);
    EXPECT_EQ(DeviceState::HexWordText(rest), u"960"_s);
    EXPECT_EQ(DeviceState::HexWordText(rest), u"540"_s);
    EXPECT_TRUE(rest.isEmpty());
}

// A 4x4 device without walls or multiviewers shows every output as a plain row. InState 2 makes
// input 2 active and InState 0 leaves input 4 inactive. OutState decides whether each output is
// active, and Route gives each output cell its Input.
TEST(RefreshCells, PlainOutputsAndInputs)
{
    DeviceState s;
    s.ResizeDeviceState(4, 4, 0);
    s.InState = { 0, 0, 2, 1, 0 };
    s.OutState = { 0, 1, 0, 1, 0 };
    s.Route = { 0, 3, 0, 1, 4 };
    const int count = s.RefreshCells(true, true);
    // The first refresh lays out the rows and so sets the full-repaint bit.
    EXPECT_NE(count & DeviceState::kFullRepaint, 0);
    EXPECT_EQ(s.ShownInputCount, 4);
    EXPECT_EQ(s.ShownOutputCount, 4);
    EXPECT_EQ(VisibleRows(s), (QList<QPair<int, int>> { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } }));
    EXPECT_EQ(s.InputCell[2].Active, 1);
    EXPECT_EQ(s.InputCell[4].Active, 0);
    EXPECT_EQ(s.InputCell[1].Visible, 1);
    EXPECT_EQ(s.OutputCell[1].Active, 1);
    EXPECT_EQ(s.OutputCell[2].Active, 0);
    EXPECT_EQ(s.OutputCell[4].Input, 4);

    // Nothing changed: the count comes back unchanged, also after the view reset it.
    EXPECT_EQ(s.RefreshCells(true, true), count);
    // The view zeroes ChangeCount after painting; with nothing new, the next refresh then returns
    // 0.
    s.ChangeCount = 0;
    EXPECT_EQ(s.RefreshCells(true, true), 0);

    // A routing change asks for a full repaint; a state change only counts.
    s.Route[2] = 1;
    // Changing Route[2] adds one change and sets the full-repaint bit.
    EXPECT_EQ(s.RefreshCells(true, true), DeviceState::kFullRepaint | 1);
    s.ChangeCount = 0;
    s.OutState[2] = 1;
    EXPECT_EQ(s.RefreshCells(true, true), 1);
}

// Wall 2 (outputs 1, 2, 5, 6) collapses into one kWall row on its lowest output, 1, and wall 3
// gives one row on output 7. Outputs 3 and 4 stay plain, so four rows are shown.
TEST(RefreshCells, WallGivesOneRowOnItsFirstOutput)
{
    DeviceState s;
    s.ResizeDeviceState(8, 8, 0);
    for (int o : { 1, 2, 5, 6 })
        s.WallPlace[o] = u"2,1,1"_s;
    s.WallPlace[7] = u"3,1,1"_s;
    s.WallPlace[8] = u"3,1,2"_s;
    s.OutState[2] = 1;
    s.RefreshCells(false, true);
    EXPECT_EQ(VisibleRows(s), (QList<QPair<int, int>> { { 1, 1 }, { 3, 0 }, { 4, 0 }, { 7, 1 } }));
    EXPECT_EQ(s.OutputCell[2].Kind, DisplayCell::kWall);
    // The connected output 2 is active, while output 1, which carries the row, keeps its own
    // OutState of 0.
    EXPECT_EQ(s.OutputCell[2].Active, 1);
    EXPECT_EQ(s.OutputCell[1].Active, 0);
    EXPECT_EQ(s.ShownOutputCount, 4);
}

// SetMvGroupValue turns on the whole group of four, and each multiviewer output keeps its own
// visible row.
TEST(RefreshCells, MultiviewerGroupsAndTheMultiviewerFeed)
{
    DeviceState s;
    s.ResizeDeviceState(4, 16, 0);
    s.SetMvGroupValue(s.MvEnable, 5, u"ON"_s);
    s.SetMvGroupValue(s.MvEnable, 13, u"ON"_s);
    s.OutState[8] = 1;
    s.RefreshCells(false, true);
    for (int o : { 5, 6, 7, 8, 13, 14, 15, 16 }) {
        EXPECT_EQ(s.OutputCell[o].Kind, DisplayCell::kMultiviewer) << o;
        EXPECT_EQ(s.OutputCell[o].Visible, 1) << o;
    }
    // One connected display makes the whole group active.
    EXPECT_EQ(s.OutputCell[5].Active, 1);
    EXPECT_EQ(s.OutputCell[13].Active, 0);
    EXPECT_EQ(s.ShownOutputCount, 16);

    // With MvInputOn set, group 13..16 becomes active even though none of its outputs is
    // connected.
    s.MvInputOn = 1;
    s.RefreshCells(false, true);
    EXPECT_EQ(s.OutputCell[13].Active, 1);
    EXPECT_EQ(s.OutputCell[16].Active, 1);
}

// A 9-output device has 12 slots, and slots 10..12 stay hidden. Once group 9..12 is a multiviewer,
// all four of its slots are shown.
TEST(RefreshCells, NineOutputsUseTheExtraSlotsOnlyAsMultiviewerWindows)
{
    DeviceState s;
    s.ResizeDeviceState(4, 9, 0);
    s.RefreshCells(false, true);
    EXPECT_EQ(VisibleRows(s).size(), 9);
    EXPECT_EQ(s.OutputCell[10].Visible, 0);
    EXPECT_EQ(s.ShownOutputCount, 9);

    s.SetMvGroupValue(s.MvEnable, 9, u"ON"_s);
    s.RefreshCells(false, true);
    EXPECT_EQ(VisibleRows(s).size(), 12);
    EXPECT_EQ(s.OutputCell[12].Kind, DisplayCell::kMultiviewer);
    EXPECT_EQ(s.ShownOutputCount, 12);
}

// Outputs 5 and 6 are the two audio outputs after the 4 video ones. They are always active, take
// their Input from Route, and are shown when either showAudio or admin is set.
TEST(RefreshCells, AudioOutputsComeLastAndFollowTheMode)
{
    struct Case
    {
        bool showAudio, admin, visible;
    };
    for (const Case c :
        { Case { false, true, true }, Case { true, false, true }, Case { false, false, false } }) {
        DeviceState s;
        s.ResizeDeviceState(4, 4, 2);
        s.Route[6] = 3;
        s.RefreshCells(c.showAudio, c.admin);
        for (int o : { 5, 6 }) {
            EXPECT_EQ(s.OutputCell[o].Kind, DisplayCell::kAudio);
            EXPECT_EQ(s.OutputCell[o].Active, 1);
            EXPECT_EQ(s.OutputCell[o].Visible, c.visible ? 1 : 0);
        }
        EXPECT_EQ(s.OutputCell[6].Input, 3);
        EXPECT_EQ(s.ShownOutputCount, c.visible ? 6 : 4);
    }
}

// An empty or missing WallPlace text gives the empty WallCell, whose wall is kNoWall.
TEST(DeviceState, WallQueriesReadThePlacesOfTheOutputs)
{
    DeviceState s;
    s.ResizeDeviceState(8, 9, 0);
    // Wall 2: output 2 at row 1 column 1, output 1 beside it, output 5 below. Wall 0 is a
    // wall like any other. Wall 9 has no record, and outputs 7 and 8 share its one cell.
    const QStringList places { u"2,1,1"_s, u"2,1,2"_s, u"2,1,1"_s, {}, u"0,1,2"_s, u"2,2,1"_s, u"0,1,1"_s,
        u"9,1,1"_s, u"9,1,1"_s, {} };
    for (int o = 0; o < places.size(); ++o)
        s.WallPlace[o] = places[o]; // index 0, written by an "OUT TVWALL" reply, is no output
    s.Walls[2].id = 2;
    s.Walls[3].id = 0;

    struct CellCase
    {
        int o;
        DeviceState::WallCell cell;
    };
    // Output 10 is empty because the loop writes only indices 0..9, and -1 lies outside the array.
    const CellCase cells[] = {
        { 1, { 2, 1, 2 } },
        { 2, { 2, 1, 1 } },
        { 3, {} },
        { 4, { 0, 1, 2 } },
        { 6, { 0, 1, 1 } },
        { 8, { 9, 1, 1 } },
        { 9, {} },
        { 10, {} },
        { -1, {} },
    };
    for (const CellCase &c : cells) {
        SCOPED_TRACE(c.o);
        EXPECT_EQ(s.wallCellOf(c.o), c.cell);
        EXPECT_EQ(s.wallOf(c.o), c.cell.wall);
    }
    EXPECT_EQ(DeviceState::WallCell {}.wall, DeviceState::kNoWall);

    struct WallCase
    {
        int wall;
        QList<int> outputs; // cell by cell
        int slot;
    };
    // wallOutputs lists a wall's outputs by row, then column, with outputs sharing a cell in
    // output order. wallSlot returns the Walls index whose id is the wall, or 0 if none: wall 2 is
    // in slot 2, wall 0 in slot 3, and wall 9 has no slot.
    const WallCase walls[] = {
        { 2, { 2, 1, 5 }, 2 }, { 0, { 6, 4 }, 3 }, { 9, { 7, 8 }, 0 }, { 5, {}, 0 },
        { DeviceState::kNoWall, {}, 0 }, // never the free slot 1
    };
    for (const WallCase &c : walls) {
        SCOPED_TRACE(c.wall);
        EXPECT_EQ(s.wallOutputs(c.wall), c.outputs);
        EXPECT_EQ(s.wallSlot(c.wall), c.slot);
    }
}
