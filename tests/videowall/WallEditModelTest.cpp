/*
 * Tests WallEditModel against DeviceState values built in code. deviceWith sizes a device and
 * turns the multiviewer on for the given groups, and wallOf makes a wall whose cols and rows match
 * fcs and frs. Each test loads the model from that state, usually selects a slot, and then checks
 * one piece of behaviour: slot counts, output use, size correction, proposals, editing, bezels,
 * the arrow-repeat schedule or import. Case tables keep the per-device-size expectations next to
 * each other.
 */
#include "support/QtPrinters.h"

#include "link/DeviceState.h"
#include "videowall/WallEditModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Side = WallEditModel::Side;

// Each listed group gets MvEnable set to ON, which is the only multiviewer state these tests rely
// on.
DeviceState deviceWith(int outputs, QList<int> multiviewerGroups = {})
{
    DeviceState s;
    s.ResizeDeviceState(outputs, outputs, 0);
    for (const int g : multiviewerGroups)
        s.SetMvGroupValue(s.MvEnable, g, u"ON"_s);
    return s;
}

VideoWall wallOf(int id, int cols, int rows, const QString &outputs)
{
    VideoWall w;
    w.id = id;
    w.cols = w.fcs = cols;
    w.rows = w.frs = rows;
    w.outputs = outputs;
    return w;
}

QList<int> ints(std::initializer_list<int> list)
{
    return QList<int>(list);
}

// Four outputs give 2 slots even when VideoWallCount is 4; the other sizes follow VideoWallCount.
// The count is checked both before and after load, so it must not depend on load.
TEST(WallEditModel, SlotCountIsTwoOnSmallDevicesElseVideoWallCount)
{
    struct Case
    {
        int outputs;
        int wallCount;
        int expected;
    };
    for (const Case c : { Case { 4, 4, 2 }, Case { 8, 4, 4 }, Case { 9, 4, 4 }, Case { 16, 3, 3 } }) {
        DeviceState s = deviceWith(c.outputs);
        s.VideoWallCount = c.wallCount;
        WallEditModel m(s);
        EXPECT_EQ(m.slotCount(), c.expected) << c.outputs;
        m.load();
        EXPECT_EQ(m.slotCount(), c.expected) << c.outputs;
    }
}

TEST(WallEditModel, OutputUsesFollowWallsAndMultiviewers)
{
    DeviceState s = deviceWith(8, { 5 });
    s.Walls[1] = wallOf(1, 2, 1, u"1,2"_s);
    s.Walls[2] = wallOf(2, 2, 1, u"3,99,5"_s); // 99 does not exist; 5 carries a multiviewer
    WallEditModel m(s);
    m.load();
    m.select(1);
    // In these lists index 0 and output 5 (the multiviewer) always read 3. The selected wall's
    // outputs read 2, the other wall's read 0 and the remaining outputs read 1, while 99 is
    // ignored. firstUsableOutput is the first output that reads 1 or 2.
    EXPECT_EQ(m.outputUses(), ints({ 3, 2, 2, 0, 3, 1, 1, 1, 1 }));
    EXPECT_EQ(m.firstUsableOutput(), 1);
    m.select(2);
    EXPECT_EQ(m.outputUses(), ints({ 3, 0, 0, 2, 3, 1, 1, 1, 1 }));
    EXPECT_EQ(m.firstUsableOutput(), 3);
    m.select(3); // free slot: nothing is this wall's
    EXPECT_EQ(m.outputUses(), ints({ 3, 0, 0, 0, 3, 1, 1, 1, 1 }));
    EXPECT_EQ(m.firstUsableOutput(), 4);
}

TEST(WallEditModel, SizeCorrection)
{
    // 3 columns, then 3 rows on 8 outputs: the columns become 2.
    EXPECT_EQ(WallEditModel::correctedOther(8, 3, 3), 2);
    // Every case equals the smaller of the third argument and the outputs divided by the second,
    // rounded down. For example, 16 / 5 = 3 is less than 4, while 8 / 2 = 4 keeps the 4.
    EXPECT_EQ(WallEditModel::correctedOther(8, 2, 4), 4);
    EXPECT_EQ(WallEditModel::correctedOther(16, 5, 4), 3);
    EXPECT_EQ(WallEditModel::correctedOther(4, 4, 2), 1);
    EXPECT_EQ(WallEditModel::correctedOther(9, 3, 3), 3);
}

// One proposal check: a device with the given outputs and multiviewer groups, a cols x rows wall
// asked to start at `first`, and the outputs, label and create flag expected back. A 0 in the
// outputs marks a cell left without an output, and Msg(0) means no label.
struct ProposalCase
{
    int outputs;
    QList<int> multiviewerGroups;
    int cols;
    int rows;
    int first;
    QList<int> proposed;
    Msg label;
    bool canCreate;
};

TEST(WallEditModel, ProposalsOnEachModelSize)
{
    // Shortfalls are padded with 0. A 3 x 1 wall from output 3 on 4 outputs finds only 3 and 4,
    // giving {3, 4, 0} with NotEnoughFreeOutputs, and may still be created. A 2 x 1 wall from 4
    // finds one output and may not. On 16 outputs with groups 1 and 9 on, a 2 x 2 wall from 6
    // takes 6, 7 and 8 and then 13.
    const ProposalCase cases[] = {
        { 4, {}, 2, 2, 1, { 1, 2, 3, 4 }, Msg::OutputAssignment, true },
        { 4, {}, 1, 2, 3, { 3, 4 }, Msg::OutputAssignment, true },
        { 4, {}, 3, 1, 3, { 3, 4, 0 }, Msg::NotEnoughFreeOutputs, true },
        { 4, {}, 1, 1, 1, {}, Msg(0), false }, // a single cell is no wall
        { 4, {}, 2, 1, 4, { 4, 0 }, Msg::NotEnoughFreeOutputs, false }, // one output is no wall
        { 8, {}, 4, 2, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }, Msg::OutputAssignment, true },
        { 8, { 1 }, 2, 2, 2, {}, Msg::OutputInUseStartFromAnother, false },
        { 8, { 1 }, 2, 2, 5, { 5, 6, 7, 8 }, Msg::OutputAssignment, true },
        { 8, { 1 }, 3, 2, 5, { 5, 6, 7, 8, 0, 0 }, Msg::NotEnoughFreeOutputs, true },
        { 8, {}, 3, 3, 1, {}, Msg(0), false }, // larger than the device
        { 9, {}, 3, 3, 1, { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, Msg::OutputAssignment, true },
        { 9, { 5 }, 2, 2, 3, { 3, 4, 9, 0 }, Msg::NotEnoughFreeOutputs, true },
        { 16, {}, 4, 4, 1, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }, Msg::OutputAssignment,
            true },
        { 16, { 1, 9 }, 2, 2, 6, { 6, 7, 8, 13 }, Msg::OutputAssignment, true },
        { 16, {}, 2, 2, 17, {}, Msg::OutputInUseStartFromAnother, false },
    };
    for (const ProposalCase &c : cases) {
        const DeviceState s = deviceWith(c.outputs, c.multiviewerGroups);
        WallEditModel m(s);
        m.load();
        const WallProposal p = m.propose(c.cols, c.rows, c.first);
        // The loop runs every case in one test, so this trace names the case that failed.
        SCOPED_TRACE(testing::Message()
            << c.outputs << " outputs, " << c.cols << "x" << c.rows << " from " << c.first);
        EXPECT_EQ(p.outputs, c.proposed);
        EXPECT_EQ(p.label, c.label);
        EXPECT_EQ(p.canCreate, c.canCreate);
    }
}

// Wall 1 holds outputs 2 and 3, so a 2 x 2 wall proposed for slot 2 from output 1 takes 1, skips 2
// and 3, and continues with 4, 5 and 6. text joins the label and the comma list with ": ".
TEST(WallEditModel, ProposalSkipsOutputsOfOtherWallsAndShowsTheList)
{
    DeviceState s = deviceWith(8);
    s.Walls[1] = wallOf(1, 2, 1, u"2,3"_s);
    WallEditModel m(s);
    m.load();
    m.select(2);
    const WallProposal p = m.propose(2, 2, 1);
    EXPECT_EQ(p.outputs, ints({ 1, 4, 5, 6 }));
    EXPECT_EQ(p.text(u"Назначение выходов"_s), u"Назначение выходов: 1,4,5,6"_s);
}

// create returns the slot it filled, or 0 when none is free. The new wall's id is the slot times
// 1000, and a refused create leaves the selection on slot 2.
TEST(WallEditModel, CreateTakesTheFirstFreeSlotAndRefusesWhenFull)
{
    DeviceState s = deviceWith(4);
    WallEditModel m(s);
    m.load();
    EXPECT_EQ(m.create(2, 1, { 1, 2 }), 1);
    EXPECT_EQ(m.selected(), 1);
    EXPECT_TRUE(m.pending());
    EXPECT_EQ(m.wall(1), [] {
        VideoWall w = wallOf(1000, 2, 1, u"1,2"_s);
        return w;
    }());
    EXPECT_EQ(m.create(1, 2, { 3, 4 }), 2);
    EXPECT_EQ(m.wall(2).id, 2000);
    EXPECT_EQ(m.create(2, 1, { 3, 4 }), 0); // two slots on a 4-output device
    EXPECT_EQ(m.selected(), 2);
}

// Wall 1 holds 5 and 6. Assigning 6 to cell 1 moves it out of cell 2, which becomes 0, so no
// output sits in two cells.
TEST(WallEditModel, AssignKeepsOneCellPerOutputAndRefusesBusyOutputs)
{
    DeviceState s = deviceWith(8, { 1 });
    s.Walls[1] = wallOf(1, 2, 1, u"5,6"_s);
    s.Walls[2] = wallOf(2, 1, 1, u"7"_s);
    WallEditModel m(s);
    m.load();
    m.select(1);
    EXPECT_EQ(m.assign(1, 6), Msg(0));
    EXPECT_EQ(m.wall(1).outputs, u"6,0"_s);
    EXPECT_TRUE(m.pending());

    // pending is reset here so the refused assignments can be shown to leave it false.
    m.setPending(false);
    EXPECT_EQ(m.assign(2, 2), Msg::OutputUsedByMultiviewer);
    EXPECT_EQ(m.assign(2, 7), Msg::OutputUsedByAnotherWall);
    EXPECT_EQ(m.wall(1).outputs, u"6,0"_s);
    EXPECT_FALSE(m.pending());

    // A short or damaged list is completed to one item per cell.
    s.Walls[1] = wallOf(1, 2, 2, u"x,42"_s);
    // Reloading picks up the damaged list "x,42" on a 2 x 2 wall. It reads back as four cells, all
    // 0, until cell 3 is given output 8.
    m.load();
    m.select(1);
    EXPECT_EQ(m.assign(3, 8), Msg(0));
    EXPECT_EQ(m.wall(1).outputs, u"0,0,8,0"_s);
}

// Deleting wall 1 moves walls 2 and 3 into slots 1 and 2, renumbers them 1000 and 2000, and frees
// the remaining slots.
TEST(WallEditModel, DeleteMovesLaterWallsForwardAndRenumbersThem)
{
    DeviceState s = deviceWith(16);
    s.Walls[1] = wallOf(1, 2, 1, u"1,2"_s);
    s.Walls[2] = wallOf(2, 2, 1, u"3,4"_s);
    s.Walls[3] = wallOf(3, 2, 1, u"5,6"_s);
    WallEditModel m(s);
    m.load();
    m.select(1);
    m.deleteSelected();
    EXPECT_EQ(m.selected(), 0);
    EXPECT_TRUE(m.pending());
    EXPECT_EQ(m.wall(1).id, 1000);
    EXPECT_EQ(m.wall(1).outputs, u"3,4"_s);
    EXPECT_EQ(m.wall(2).id, 2000);
    EXPECT_EQ(m.wall(2).outputs, u"5,6"_s);
    EXPECT_EQ(m.wall(3), WallEditModel::freeSlot());
    EXPECT_EQ(m.wall(4), WallEditModel::freeSlot());
    EXPECT_EQ(m.Find_VW_by_ID1(2000), 2);
    // -1 is a free slot's id, so this finds slot 3 as the first free one.
    EXPECT_EQ(m.Find_VW_by_ID1(-1), 3);
}

// Each call stores the value plus the step, kept within 0..255, and returns true only when the
// stored bezel changes. For example, 250 + 10 gives 255 and 3 - 10 gives 0. -4 gives 0, which is
// the bottom bezel already held, so that call reports no change. Slot 2 is empty, so nothing can
// be set while it is selected.
TEST(WallEditModel, BezelsStayInRangeAndNeedASelectedWall)
{
    DeviceState s = deviceWith(8);
    s.Walls[1] = wallOf(1, 2, 1, u"1,2"_s);
    WallEditModel m(s);
    m.load();
    m.select(2);
    EXPECT_FALSE(m.setBezel(Side::Left, 5, 1));
    m.select(1);
    EXPECT_TRUE(m.setBezel(Side::Left, 5, 1));
    EXPECT_EQ(m.bezel(Side::Left), 6);
    EXPECT_FALSE(m.setBezel(Side::Left, 6, 0)); // the same value is no change
    EXPECT_TRUE(m.setBezel(Side::Right, 250, 10));
    EXPECT_EQ(m.bezel(Side::Right), 255);
    EXPECT_TRUE(m.setBezel(Side::Top, 3, 0)); // a typed value
    EXPECT_TRUE(m.setBezel(Side::Top, 3, -10));
    EXPECT_EQ(m.bezel(Side::Top), 0);
    EXPECT_FALSE(m.setBezel(Side::Bottom, -4, 0));
    EXPECT_EQ(m.wall(1).bezel_left, 6);
    EXPECT_EQ(m.wall(1).bezel_right, 255);
}

// Times are ticks times 100. Without the modifier, the gaps shrink from 3 ticks to 2 and then to 1
// (ticks 4, 7, 9, 10 and onwards); with the modifier, every tick repeats.
TEST(WallEditModel, HeldArrowRepeatsOnItsSchedule)
{
    QList<int> plain;
    QList<int> withModifier;
    for (int tick = 1; tick <= 12; ++tick) {
        if (WallEditModel::arrowRepeatsAt(tick, false))
            plain.append(tick * 100);
        if (WallEditModel::arrowRepeatsAt(tick, true))
            withModifier.append(tick * 100);
    }
    EXPECT_EQ(plain, ints({ 400, 700, 900, 1000, 1100, 1200 }));
    EXPECT_EQ(withModifier, ints({ 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 }));
}

TEST(WallEditModel, EffectiveBezelsOnlyBetweenCells)
{
    VideoWall w = wallOf(1, 2, 2, u"1,2,3,4"_s);
    w.bezel_left = 1;
    w.bezel_right = 2;
    w.bezel_top = 3;
    w.bezel_bottom = 4;
    // The arguments are row then column. A side on the wall's outer edge gets 0, and an inner side
    // gets the wall's bezel for that side. Cell (1, 1), for example, keeps only right 2 and bottom
    // 4.
    EXPECT_EQ(WallEditModel::effectiveBezels(w, 1, 1), (CellBezels { 0, 2, 0, 4 }));
    EXPECT_EQ(WallEditModel::effectiveBezels(w, 1, 2), (CellBezels { 1, 0, 0, 4 }));
    EXPECT_EQ(WallEditModel::effectiveBezels(w, 2, 1), (CellBezels { 0, 2, 3, 0 }));
    EXPECT_EQ(WallEditModel::effectiveBezels(w, 2, 2), (CellBezels { 1, 0, 3, 0 }));
    // A 1 x 2 wall (two columns, one row): only left and right between its two cells.
    const VideoWall row = [&] {
        VideoWall r = w;
        r.rows = 1;
        return r;
    }();
    EXPECT_EQ(WallEditModel::effectiveBezels(row, 1, 1), (CellBezels { 0, 2, 0, 0 }));
    EXPECT_EQ(WallEditModel::effectiveBezels(row, 1, 2), (CellBezels { 1, 0, 0, 0 }));
}

// On 4 outputs there are two slots. The placeholder at index 0 and the free slot are passed over,
// walls 3 and 4 are packed into slots 1 and 2 and renumbered, and the fifth wall does not fit.
// cellOutput gives 0 for a cell beyond the wall's two cells.
TEST(WallEditModel, ImportPacksDefinedWallsIntoSlots)
{
    DeviceState s = deviceWith(4);
    WallEditModel m(s);
    const QList<VideoWall> walls = { VideoWall {}, WallEditModel::freeSlot(), wallOf(3, 2, 1, u"1,2"_s),
        wallOf(4, 2, 1, u"3,4"_s), wallOf(5, 2, 1, u"3,4"_s) };
    EXPECT_EQ(m.setWalls(walls), 1);
    EXPECT_EQ(m.wall(1).outputs, u"1,2"_s);
    EXPECT_EQ(m.wall(2).outputs, u"3,4"_s);
    EXPECT_EQ(m.wall(2).id, 2000);
    EXPECT_EQ(m.selected(), 1);
    EXPECT_EQ(m.existingOutputs(1), u"1,2"_s);
    EXPECT_EQ(m.cellOutput(2, 2), 4);
    EXPECT_EQ(m.cellOutput(2, 3), 0);
}

} // namespace
} // namespace qk
