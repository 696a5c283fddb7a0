/*
 * Covers the three WallUpload functions on hand-built device states. check refuses wall sets the
 * device cannot hold. plan turns the wall slots into an ordered command list with one step per
 * command. refusedSlots compares a plan with the places the device reports for its outputs. In the
 * plans here, each wall's TVWALL lines come first, then its route, then a single-screen line for
 * every other free output, then one WALL-INTERFACE line.
 */
#include "support/QtPrinters.h"

#include "link/DeviceState.h"
#include "videowall/WallEditModel.h"
#include "videowall/WallUpload.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

DeviceState deviceWith(int outputs)
{
    DeviceState s;
    s.ResizeDeviceState(outputs, outputs, 0);
    // Output o shows input o unless a test changes it.
    for (int o = 1; o <= outputs; ++o)
        s.Route[o] = o;
    return s;
}

VideoWall wallOf(int id, int cols, int rows, const QString &outputs, int bezel = 0)
{
    VideoWall w;
    w.id = id;
    w.cols = cols;
    w.rows = rows;
    w.outputs = outputs;
    w.bezel_left = w.bezel_right = w.bezel_top = w.bezel_bottom = bezel;
    return w;
}

QList<VideoWall> wallSlots(std::initializer_list<VideoWall> walls)
{
    // Slot 0 stays empty so walls are numbered from 1, as in the commands.
    QList<VideoWall> list { VideoWall {} };
    list.append(walls);
    return list;
}

TEST(WallUpload, TwoByTwoWallOnEightOutputs)
{
    DeviceState s = deviceWith(8);
    // The wall's input is taken from the route of its first listed output, so this wall gets input
    // 3.
    s.Route[1] = 3;
    const QList<VideoWall> walls = wallSlots({ wallOf(1000, 2, 2, u"1,2,3,4"_s, 20),
        WallEditModel::freeSlot(), WallEditModel::freeSlot(), WallEditModel::freeSlot() });
    ASSERT_TRUE(WallUpload::check(walls, s));
    const WallUploadPlan p = WallUpload::plan(walls, s);
    // TVWALL fields read: 1 for a wall cell or 0 for a single screen, slot, rows, cols, row, col,
    // bezel left, right, top, bottom, input; outer edges get 0 and inner edges the bezel, so OUT1
    // at the top left has 20 only on its right and bottom.
    EXPECT_EQ(p.commands(),
        (QStringList { u"SET OUT1 TVWALL 1 1 2 2 1 1 0 20 0 20 3"_s,
            u"SET OUT2 TVWALL 1 1 2 2 1 2 20 0 0 20 3"_s, u"SET OUT3 TVWALL 1 1 2 2 2 1 0 20 20 0 3"_s,
            u"SET OUT4 TVWALL 1 1 2 2 2 2 20 0 20 0 3"_s, u"SET IN3 VIDEO OUT1,2,3,4"_s,
            u"SET OUT5 TVWALL 0 0 1 1 1 1 0 0 0 0 5"_s, u"SET OUT6 TVWALL 0 0 1 1 1 1 0 0 0 0 6"_s,
            u"SET OUT7 TVWALL 0 0 1 1 1 1 0 0 0 0 7"_s, u"SET OUT8 TVWALL 0 0 1 1 1 1 0 0 0 0 8"_s,
            u"SET OUT WALL-INTERFACE 4 2 2"_s }));
    // The route step keeps its input and the outputs it switches.
    EXPECT_EQ(p.steps.at(4), (WallUploadStep { u"SET IN3 VIDEO OUT1,2,3,4"_s, 3, u"1,2,3,4"_s }));
    EXPECT_EQ(p.walls.at(1).input, 3);
}

TEST(WallUpload, TwoWallsAtOnceSkipTheMultiviewerGroup)
{
    DeviceState s = deviceWith(16);
    // Outputs 5 to 8, the enabled group at 5, get no single-screen line, while output 11 between
    // the walls does.
    s.SetMvGroupValue(s.MvEnable, 5, u"ON"_s);
    // Wall ids 1 and 2000 do not appear in the commands; the slot number does.
    const QList<VideoWall> walls = wallSlots({ wallOf(1, 1, 2, u"2,1"_s, 7),
        wallOf(2000, 3, 1, u"9,10,12"_s, 4), WallEditModel::freeSlot(), WallEditModel::freeSlot() });
    ASSERT_TRUE(WallUpload::check(walls, s));
    const WallUploadPlan p = WallUpload::plan(walls, s);
    // In each case here WALL-INTERFACE carries the count of wall outputs, then the largest column
    // count, then the largest row count: 5 3 2 for 2 + 3 outputs.
    EXPECT_EQ(p.commands(),
        (QStringList { u"SET OUT2 TVWALL 1 1 2 1 1 1 0 0 0 7 2"_s, u"SET OUT1 TVWALL 1 1 2 1 2 1 0 0 7 0 2"_s,
            u"SET IN2 VIDEO OUT2,1"_s, u"SET OUT9 TVWALL 1 2 1 3 1 1 0 4 0 0 9"_s,
            u"SET OUT10 TVWALL 1 2 1 3 1 2 4 4 0 0 9"_s, u"SET OUT12 TVWALL 1 2 1 3 1 3 4 0 0 0 9"_s,
            u"SET IN9 VIDEO OUT9,10,12"_s, u"SET OUT3 TVWALL 0 0 1 1 1 1 0 0 0 0 3"_s,
            u"SET OUT4 TVWALL 0 0 1 1 1 1 0 0 0 0 4"_s, u"SET OUT11 TVWALL 0 0 1 1 1 1 0 0 0 0 11"_s,
            u"SET OUT13 TVWALL 0 0 1 1 1 1 0 0 0 0 13"_s, u"SET OUT14 TVWALL 0 0 1 1 1 1 0 0 0 0 14"_s,
            u"SET OUT15 TVWALL 0 0 1 1 1 1 0 0 0 0 15"_s, u"SET OUT16 TVWALL 0 0 1 1 1 1 0 0 0 0 16"_s,
            u"SET OUT WALL-INTERFACE 5 3 2"_s }));
}

TEST(WallUpload, WallWithoutRoutedInputSendsNoRoute)
{
    DeviceState s = deviceWith(4);
    // Outputs 3 and 4 show no input, so the wall gets input 0 and no SET IN line.
    s.Route[3] = 0;
    s.Route[4] = 0;
    const QList<VideoWall> walls = wallSlots({ wallOf(1000, 2, 1, u"3,4"_s), WallEditModel::freeSlot() });
    const WallUploadPlan p = WallUpload::plan(walls, s);
    EXPECT_EQ(p.commands(),
        (QStringList { u"SET OUT3 TVWALL 1 1 1 2 1 1 0 0 0 0 0"_s, u"SET OUT4 TVWALL 1 1 1 2 1 2 0 0 0 0 0"_s,
            u"SET OUT1 TVWALL 0 0 1 1 1 1 0 0 0 0 1"_s, u"SET OUT2 TVWALL 0 0 1 1 1 1 0 0 0 0 2"_s,
            u"SET OUT WALL-INTERFACE 2 2 1"_s }));
}

TEST(WallUpload, RefusedUploads)
{
    struct Case
    {
        const char *name;
        QList<VideoWall> walls;
    };
    const Case cases[] = {
        { "missing output", wallSlots({ wallOf(1, 2, 2, u"1,2,0,4"_s), WallEditModel::freeSlot() }) },
        { "too few items", wallSlots({ wallOf(1, 2, 2, u"1,2,3"_s), WallEditModel::freeSlot() }) },
        { "no such output", wallSlots({ wallOf(1, 2, 1, u"1,9"_s), WallEditModel::freeSlot() }) },
        { "not a number", wallSlots({ wallOf(1, 2, 1, u"1,x"_s), WallEditModel::freeSlot() }) },
        { "output in two walls", wallSlots({ wallOf(1, 2, 1, u"1,2"_s), wallOf(2, 2, 1, u"2,3"_s) }) },
        { "output twice in a wall", wallSlots({ wallOf(1, 2, 1, u"3,3"_s), WallEditModel::freeSlot() }) },
        { "multiviewer group", wallSlots({ wallOf(1, 2, 1, u"4,5"_s), WallEditModel::freeSlot() }) },
    };
    // Output 5 belongs to the enabled group at 5, which the multiviewer case uses.
    DeviceState s = deviceWith(8);
    s.SetMvGroupValue(s.MvEnable, 5, u"ON"_s);
    for (const Case &c : cases)
        EXPECT_FALSE(WallUpload::check(c.walls, s)) << c.name;
    // Walls on separate outputs pass, and so does a set of free slots only.
    EXPECT_TRUE(WallUpload::check(wallSlots({ wallOf(1, 2, 1, u"1,2"_s), wallOf(2, 2, 1, u"3,4"_s) }), s));
    EXPECT_TRUE(WallUpload::check(wallSlots({ WallEditModel::freeSlot(), WallEditModel::freeSlot() }), s));
}

TEST(WallUpload, RefusedSlotsAreThoseTheDeviceDoesNotReport)
{
    DeviceState s = deviceWith(8);
    const QList<VideoWall> walls = wallSlots(
        { wallOf(1000, 2, 1, u"1,2"_s), wallOf(2000, 1, 2, u"3,4"_s), WallEditModel::freeSlot() });
    // The plan is made before any place is reported; refusedSlots reads the state when it is
    // called.
    const WallUploadPlan p = WallUpload::plan(walls, s);
    // Each place reads slot,row,col for that output.
    s.WallPlace[1] = u"1,1,1"_s;
    s.WallPlace[2] = u"1,1,2"_s;
    // Slot 2 stays refused until each of its outputs reports its own cell.
    EXPECT_EQ(WallUpload::refusedSlots(p, s), QList<int> { 2 });
    s.WallPlace[3] = u"2,1,1"_s;
    s.WallPlace[4] = u"2,1,1"_s; // the wrong cell
    EXPECT_EQ(WallUpload::refusedSlots(p, s), QList<int> { 2 });
    s.WallPlace[4] = u"2,2,1"_s;
    EXPECT_EQ(WallUpload::refusedSlots(p, s), QList<int> {});
}

} // namespace
} // namespace qk
