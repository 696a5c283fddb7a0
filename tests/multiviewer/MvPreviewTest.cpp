/*
 * Checks the multiviewer preview's geometry and its arrow-key repeat timer on their own, with no
 * widgets. MvPreviewGeometry maps a window's output pixels (X, Y, LX, LY on a 1920x1080 canvas) to
 * a frame in preview units. It also picks the window under a point and turns a press, drags and a
 * release into an edited window plus change flags. Each test calls press before drag and release
 * on the same geometry. MvArrowRepeat is driven tick by tick to record when it fires.
 */
#include "multiviewer/MvArrowRepeat.h"
#include "multiviewer/MvPreviewGeometry.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Drag = MvPreviewGeometry::Drag;

// Sets only position and size; the other fields keep what MvWindow's default construction gives
// them.
MvWindow view(int x, int y, int lx, int ly)
{
    MvWindow v;
    v.X = x, v.Y = y, v.LX = lx, v.LY = ly;
    return v;
}

TEST(MvPreviewGeometry, AWholeCanvasWindowFillsTheArea)
{
    MvPreviewGeometry g;
    // The whole canvas maps to the 6915 x 4110 area at (240, 420). Half the canvas gives 6915 / 2
    // = 3457.5, rounded to 3458, and 4110 / 2 = 2055, and the same amounts shift its corner.
    EXPECT_EQ(g.frameOf(view(0, 0, 1920, 1080)), QRect(240, 420, 6915, 4110));
    EXPECT_EQ(g.frameOf(view(960, 540, 960, 540)), QRect(240 + 3458, 420 + 2055, 3458, 2055));
}

TEST(MvPreviewGeometry, HitTestPrefersTheSelectedThenTheHighestLayer)
{
    MvPreviewGeometry::Items items;
    // Each item holds a valid flag, a layer and a frame. The point (1200, 1200) lies in items 0, 1
    // and 2; item 0 is on layer 1, and items 1 and 2 share layer 3.
    items[0] = { true, 1, QRect(240, 420, 3000, 2000) };
    items[1] = { true, 3, QRect(1000, 1000, 3000, 2000) };
    items[2] = { true, 3, QRect(1000, 1000, 500, 500) };
    items[3] = { false, 4, QRect(240, 420, 6915, 4110) }; // invalid: never hit
    const QPoint both(1200, 1200);
    // With 0 passed as the selection, item 0 gets no preference, and the tie at layer 3 is
    // expected to yield item 2.
    EXPECT_EQ(MvPreviewGeometry::hitTest(items, 0, both), 2); // equal layers: the lower number
    EXPECT_EQ(MvPreviewGeometry::hitTest(items, 1, both), 1); // the selected window wins
    // A point inside no valid item gives 0, even though the invalid item 3 covers it.
    EXPECT_EQ(MvPreviewGeometry::hitTest(items, 1, QPoint(7000, 4000)), 0);
}

TEST(MvPreviewGeometry, PressModesByDistanceToTheEdges)
{
    // QRect's right and bottom are 2999 and 1999. So (2900, 1950) is 99 and 49 units inside both
    // edges, (1500, 1850) is 149 inside the bottom only, and (2850, 1300) is 149 inside the right
    // only.
    const QRect frame(1000, 1000, 2000, 1000);
    const struct
    {
        QPoint p;
        Drag mode;
    } cases[] = {
        { { 1500, 1500 }, Drag::Move },
        { { 2900, 1950 }, Drag::Corner },
        { { 1500, 1850 }, Drag::Height },
        { { 2850, 1300 }, Drag::Width },
    };
    for (const auto &c : cases) {
        MvPreviewGeometry g;
        EXPECT_EQ(g.press(c.p, frame), c.mode) << c.p.x() << "," << c.p.y();
    }
    // A frame at the area's far corner only moves.
    MvPreviewGeometry g;
    EXPECT_EQ(g.press(QPoint(7100, 4500), QRect(7000, 4400, 150, 100)), Drag::Move);
}

TEST(MvPreviewGeometry, MoveReleaseGivesPixelsAndMarksOnlyWhatChanged)
{
    MvPreviewGeometry g;
    MvWindow v = view(0, 0, 960, 540);
    const QRect frame = g.frameOf(v);
    g.press(QPoint(1000, 1000), frame);
    // 3458 preview units is half the area's width, i.e. 960 output pixels. The two booleans are
    // snapping and Ctrl, both off here.
    g.drag(QPoint(1000 + 3458, 1000), false, false, {});
    // 0x1000 is the flag for a changed position; a resize gives 0x2000 instead.
    EXPECT_EQ(g.release(v), 0x1000);
    EXPECT_EQ(v, view(960, 0, 960, 540));
    // A click without movement marks nothing.
    g.press(QPoint(4000, 1000), g.frameOf(v));
    EXPECT_EQ(g.release(v), 0);
    EXPECT_EQ(v, view(960, 0, 960, 540));
    // Dragged past the edge: ClampView brings it back.
    g.press(QPoint(4000, 1000), g.frameOf(v));
    // 9000 lies past the area's right end at 7155, and X is held at 1920 - 960 = 960, where it
    // already was.
    g.drag(QPoint(9000, 1000), false, false, {});
    g.release(v);
    EXPECT_EQ(v.X, 960);
}

TEST(MvPreviewGeometry, CornerScalesBothSidesByOneFactor)
{
    MvPreviewGeometry g;
    // A tall window: 270 x 540 pixels.
    MvWindow v = view(0, 0, 270, 540);
    const QRect frame = g.frameOf(v);
    g.press(QPoint(frame.right(), frame.bottom()), frame);
    ASSERT_EQ(g.mode(), Drag::Corner);
    // The frame is 270 x 6915 / 1920, about 972 units wide, so the pointer adds about 10 % in
    // width but 50 % in height. The larger factor, 1.5, is applied to both sides: 270 x 1.5 = 405
    // and 540 x 1.5 = 810.
    g.drag(QPoint(frame.right() + 100, frame.bottom() + frame.height() / 2), false, false, {});
    EXPECT_EQ(g.release(v), 0x2000);
    EXPECT_EQ(v.LX, 405);
    EXPECT_EQ(v.LY, 810);
    // Too small a frame is ignored.
    const QRect bigger = g.frameOf(v);
    g.press(QPoint(bigger.right(), bigger.bottom()), bigger);
    // Pulling the corner to 50 units from the top-left leaves the frame equal to frameAtPress
    // instead of shrinking it.
    g.drag(QPoint(bigger.left() + 50, bigger.top() + 50), false, false, {});
    EXPECT_EQ(g.frame(), g.frameAtPress());
    // Ctrl keeps 16:9 in output pixels.
    v = view(0, 0, 400, 400);
    const QRect square = g.frameOf(v);
    g.press(QPoint(square.right(), square.bottom()), square);
    g.drag(QPoint(square.right() + 200, square.bottom()), false, true, {});
    g.release(v);
    // Widened with Ctrl, the 400 x 400 window ends with LY within one pixel of LX x 9 / 16 in
    // integer arithmetic.
    EXPECT_NEAR(v.LY, v.LX * 9 / 16, 1);
}

TEST(MvPreviewGeometry, EdgesSnapToTheAreaAndOtherWindowsUnlessShiftIsHeld)
{
    MvPreviewGeometry g;
    MvWindow v = view(100, 20, 480, 270);
    const QRect other = g.frameOf(view(960, 0, 960, 540));
    const QRect frame = g.frameOf(v);
    // 4 pixels short of the other window's left edge: the right edge snaps to it.
    const int gap = other.left() - (frame.left() + frame.width()) - 60;
    g.press(QPoint(frame.center()), frame);
    g.drag(QPoint(frame.center().x() + gap, frame.center().y()), true, false, { other });
    g.release(v);
    EXPECT_EQ(v.X + v.LX, 960);
    // The top edge, 20 pixels down, lands on the area's top.
    EXPECT_EQ(v.Y, 0);

    MvWindow free = view(100, 20, 480, 270);
    g.press(QPoint(frame.center()), frame);
    g.drag(QPoint(frame.center().x() + gap, frame.center().y()), false, false, { other });
    g.release(free);
    EXPECT_LT(free.X + free.LX, 960);
    EXPECT_EQ(free.Y, 20);

    // Resizing the width snaps the right edge.
    MvWindow w = view(0, 600, 900, 200);
    const QRect wf = g.frameOf(w);
    // The press is 10 units inside the right edge and 20 below the top, which gives Width. The
    // drag then adds 100 units, about 28 pixels, leaving about 928 before the snap to 960.
    g.press(QPoint(wf.left() + wf.width() - 10, wf.top() + 20), wf);
    ASSERT_EQ(g.mode(), Drag::Width);
    g.drag(QPoint(wf.left() + wf.width() + 100, wf.top() + 20), true, false, { other });
    g.release(w);
    EXPECT_EQ(w.LX, 960);
}

TEST(MvArrowRepeat, StepsOnTheSchedule)
{
    // Records the times in ms at which the repeat fires: 0 for the press when press returns true,
    // then t x kTickMs for each of the 12 ticks that returns true.
    const auto steps = [](bool modifier) {
        MvArrowRepeat r;
        QList<int> at;
        if (r.press(u"UX"_s, false, modifier))
            at.append(0);
        for (int t = 1; t <= 12; ++t) {
            if (r.tick())
                at.append(t * MvArrowRepeat::kTickMs);
        }
        return at;
    };
    // Without the modifier the gaps shrink through 200, 150 and 100 to 50 per tick. With it every
    // tick fires, which puts kTickMs at 50, since 12 ticks reach 600.
    EXPECT_EQ(steps(false), (QList<int> { 0, 200, 350, 450, 500, 550, 600 }));
    EXPECT_EQ(steps(true), (QList<int> { 0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600 }));
    MvArrowRepeat r;
    r.press(u"DCLY"_s, true, true);
    EXPECT_TRUE(r.ctrl());
    EXPECT_EQ(r.tag(), u"DCLY"_s);
    r.release();
    EXPECT_FALSE(r.tick());
    EXPECT_FALSE(r.active());
}

} // namespace
} // namespace qk
