/*
 * Tests MvModel's pure functions on DeviceState text fields and MvWindow values. Covered are the
 * canvas taken from resolution text, clamping of views and crops, layer order, layouts, placement
 * buttons, arrow steps, typed values, and loading, storing and fixing a group's window texts. Most
 * tests run a table of cases through one function and compare whole MvWindow values or text lists.
 * Edits return change-mask bits, which are checked alongside. Group sizes a DeviceState and reads
 * or writes the four layer texts of the group at slots 5-8.
 */
#include "multiviewer/MvModel.h"
#include "config/DeviceModel.h"
#include "config/OptionList.h"
#include "link/DeviceState.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using namespace MvModel;

const MvCanvas kFullHd { 1920, 1080 };
const MvCanvas kPal { 720, 576 };

// The crop fields keep their defaults, which StoreWindow below writes as 0,0,0,0.
MvWindow view(int x, int y, int lx, int ly)
{
    MvWindow v;
    v.X = x, v.Y = y, v.LX = lx, v.LY = ly;
    return v;
}

MvWindow crop(int cx, int cy, int clx, int cly)
{
    MvWindow v;
    v.CX = cx, v.CY = cy, v.CLX = clx, v.CLY = cly;
    return v;
}

TEST(MvCanvas, FromTheResolutionText)
{
    const struct
    {
        QString text;
        MvCanvas canvas;
    } cases[] = {
        { u"1920x1080p60"_s, { 1920, 1080 } },
        { u"720x576p50"_s, { 720, 576 } },
        { u"1920x1080i60"_s, { 1920, 1080 } },
        { u"3840x2160p30"_s, { 3840, 2160 } },
        { u"640x400p60"_s, kFullHd }, // H below 480
        { u"4800x1080p60"_s, kFullHd }, // W above 4096
        { u"AUTO"_s, kFullHd },
        { QString(), kFullHd },
    };
    // The width and height come from the start of the text. Unparsable or out-of-range text falls
    // back to 1920 x 1080, for example a height below 480 or a width above 4096.
    for (const auto &c : cases)
        EXPECT_EQ(CanvasOfText(c.text), c.canvas) << c.text.toStdString();
}

TEST(MvCanvas, FromTheFirstOutputsResolutionOrTheModelsDefault)
{
    DeviceModel m;
    // An unknown signal falls back to entry 2, so output 5 with signal 9 gets 720x576p50.
    m.outputresolution = MakeOptionList(u"2"_s);
    ParseOptionLine(m.outputresolution, u"1|1A,1280x720p60"_s);
    ParseOptionLine(m.outputresolution, u"2,720x576p50"_s);
    DeviceState s;
    s.ResizeDeviceState(8, 8, 0);
    s.OutSignal[5] = u"1|1A"_s;
    EXPECT_EQ(CanvasOf(s, m, 5), (MvCanvas { 1280, 720 }));
    s.OutSignal[5] = u"9"_s; // not in the list: the default entry's text
    EXPECT_EQ(CanvasOf(s, m, 5), kPal);
}

// Sides below 10 are raised to 10 and sides are cut to the canvas before X and Y are moved to fit.
// For example X 100 with LX 5000 becomes LX 1920, which leaves X only 0.
TEST(MvClamp, ViewInOrder)
{
    const struct
    {
        MvWindow in, out;
    } cases[] = {
        { view(-5, -7, 100, 100), view(0, 0, 100, 100) },
        { view(5000, 3000, 100, 100), view(1820, 980, 100, 100) },
        { view(0, 0, 3, 0), view(0, 0, 10, 10) },
        { view(100, 0, 5000, 540), view(0, 0, 1920, 540) }, // typed LX = 5000
        { view(1900, 1070, 100, 100), view(1820, 980, 100, 100) },
    };
    for (const auto &c : cases) {
        MvWindow v = c.in;
        ClampView(v, kFullHd);
        EXPECT_EQ(v, c.out) << c.in.X << "," << c.in.Y << "," << c.in.LX << "," << c.in.LY;
    }
}

TEST(MvClamp, CropInOrderAndItsState)
{
    const struct
    {
        MvWindow in, out;
        bool on;
    } cases[] = {
        { crop(0, 0, 0, 0), crop(0, 0, 100, 100), false },
        { crop(-3, 120, 100, 100), crop(0, 99, 100, 1), true },
        { crop(10, 0, 80, 100), crop(10, 0, 80, 100), true },
        { crop(50, 50, 100, 100), crop(50, 50, 50, 50), true },
        { crop(0, 0, 150, 100), crop(0, 0, 100, 100), false },
        { crop(10, 5, -3, 100), crop(10, 5, 0, 95), true }, // DCLX below 0
    };
    // Crops are in percent. A zero size means full, the start is kept below 100 and the size is
    // cut so the crop ends by 100. For example CY 120 becomes 99, which leaves CLY 1. A full crop
    // reports off.
    for (const auto &c : cases) {
        MvWindow v = c.in;
        ClampCrop(v);
        EXPECT_EQ(v, c.out) << c.in.CX << "," << c.in.CY << "," << c.in.CLX << "," << c.in.CLY;
        EXPECT_EQ(CropOn(v), c.on);
    }
    MvWindow v = crop(10, 0, 80, 100);
    // Turning the crop off stores all zeros; turning it on stores the full crop.
    SetCrop(v, false);
    EXPECT_EQ(v, crop(0, 0, 0, 0));
    EXPECT_FALSE(CropOn(v));
    SetCrop(v, true);
    EXPECT_EQ(v, crop(0, 0, 100, 100));
}

struct Group
{
    Group(int outputs = 8) { s.ResizeDeviceState(8, outputs, 0); }
    // Missing list entries write empty texts.
    void layers(const QStringList &values)
    {
        for (int w = 1; w <= 4; ++w)
            s.MvLayerWin[4 + w] = values.value(w - 1);
    }
    QStringList layers() const { return s.MvLayerWin.mid(5, 4); }
    DeviceState s;
};

TEST(MvLayers, NormaliseThenTopAndBottom)
{
    Group g;
    // The first valid layer is kept. Duplicates and out-of-range layers take the free ones in
    // window order, so 2,2,0,9 becomes 2,1,3,4.
    g.layers({ u"2"_s, u"2"_s, u"0"_s, u"9"_s });
    NormalizeLayers(g.s, 5);
    EXPECT_EQ(g.layers(), (QStringList { u"2"_s, u"1"_s, u"3"_s, u"4"_s }));
    // Window 2 goes from layer 1 to 4 and the layers above it drop by one: 2,1,3,4 becomes
    // 1,4,2,3. LayerBottom does the mirror for window 3, giving 2,4,1,3.
    EXPECT_EQ(LayerTop(g.s, 5, 2), 0x400F);
    EXPECT_EQ(g.layers(), (QStringList { u"1"_s, u"4"_s, u"2"_s, u"3"_s }));
    EXPECT_EQ(LayerBottom(g.s, 5, 3), 0x400F);
    EXPECT_EQ(g.layers(), (QStringList { u"2"_s, u"4"_s, u"1"_s, u"3"_s }));
    // Empty texts become the free layers in window order.
    g.layers({ {}, u"3"_s, {}, {} });
    NormalizeLayers(g.s, 5);
    EXPECT_EQ(g.layers(), (QStringList { u"1"_s, u"3"_s, u"2"_s, u"4"_s }));
}

TEST(MvLayouts, RectanglesForTwoCanvases)
{
    const struct
    {
        Layout layout;
        MvCanvas canvas;
        QList<QRect> rects;
    } cases[] = {
        { Layout::FullScreen, kFullHd, { { 0, 0, 1920, 1080 } } },
        { Layout::Pip, kFullHd, { { 1440, 0, 480, 270 }, { 0, 0, 1920, 1080 } } },
        { Layout::Quad, kFullHd,
            { { 0, 0, 960, 540 }, { 960, 0, 960, 540 }, { 0, 540, 960, 540 }, { 960, 540, 960, 540 } } },
        // Windows 2-4 come out 13 pixels past the right edge and the last 7 below the bottom:
        // they are clamped, as every window is that goes to the device.
        { Layout::BigThree, kFullHd,
            { { 0, 180, 1280, 720 }, { 1293, 0, 627, 353 }, { 1293, 364, 627, 353 },
                { 1293, 727, 627, 353 } } },
        { Layout::FullScreen, kPal, { { 0, 0, 720, 576 } } },
        { Layout::Pip, kPal, { { 540, 0, 180, 144 }, { 0, 0, 720, 576 } } },
        { Layout::Quad, kPal,
            { { 0, 0, 360, 288 }, { 360, 0, 360, 288 }, { 0, 288, 360, 288 }, { 360, 288, 360, 288 } } },
        { Layout::BigThree, kPal,
            { { 0, 96, 480, 384 }, { 485, 0, 235, 188 }, { 485, 194, 235, 188 }, { 485, 388, 235, 188 } } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayoutRects(c.layout, c.canvas), c.rects) << int(c.layout) << " " << c.canvas.W;
}

TEST(MvLayouts, ApplyingWritesViewsShowFlagsAndLayers)
{
    Group g;
    g.s.MvViewWin[7] = u"1,2,3,4"_s;
    g.s.MvCropWin[5] = u"10,0,80,100"_s;
    // Pip writes only windows 1 and 2. Window 3 keeps its view, window 4 stays empty, and the
    // layers are reset to 4,3,2,1.
    EXPECT_EQ(ApplyLayout(g.s, 5, Layout::Pip, kFullHd), 0x2700F);
    EXPECT_EQ(
        g.s.MvViewWin.mid(5, 4), (QStringList { u"1440,0,480,270"_s, u"0,0,1920,1080"_s, u"1,2,3,4"_s, {} }));
    EXPECT_EQ(g.s.MvShowWin.mid(5, 4), (QStringList { u"ON"_s, u"ON"_s, {}, {} }));
    EXPECT_EQ(g.layers(), (QStringList { u"4"_s, u"3"_s, u"2"_s, u"1"_s }));
    EXPECT_EQ(g.s.MvCropWin[5], u"10,0,80,100"_s); // crops are not touched
}

TEST(MvPlacement, ButtonsSizesAnd169)
{
    MvWindow v = view(100, 100, 400, 300);
    // The far corner goes to the canvas corner: X = 1920 - 400 = 1520 and Y = 1080 - 300 = 780.
    // Centre halves those gaps.
    EXPECT_EQ(Place(v, Placement::BottomRight, kFullHd), 0x3000);
    EXPECT_EQ(v, view(1520, 780, 400, 300));
    Place(v, Placement::Centre, kFullHd);
    EXPECT_EQ(v, view(760, 390, 400, 300));
    Place(v, Placement::UpperRight, kFullHd);
    EXPECT_EQ(v, view(1520, 0, 400, 300));
    Place(v, Placement::BottomLeft, kFullHd);
    EXPECT_EQ(v, view(0, 780, 400, 300));
    SizePreset(v, 2, kFullHd); // W / 2 = 960, 16:9 gives 540, pushed up to stay inside
    EXPECT_EQ(v, view(0, 540, 960, 540));
    // 640 x 360 still fits at Y 540, so the window is not moved.
    SizePreset(v, 1, kFullHd);
    EXPECT_EQ(v, view(0, 540, 640, 360));
    MvWindow odd = view(1307, 0, 3, 3);
    Size169(odd, kFullHd); // LY = round(3 * 9 / 16) = 2, then the minimum sides
    EXPECT_EQ(odd, view(1307, 0, 10, 10));
    // Centre rounds half to even: (1920 - 613) / 2 = 653.5.
    MvWindow c = view(0, 0, 613, 100);
    Place(c, Placement::Centre, kFullHd);
    EXPECT_EQ(c.X, 654);
}

TEST(MvArrows, StepsWithAndWithoutCtrl)
{
    const struct
    {
        const char16_t *tag;
        bool ctrl;
        MvWindow after;
        int mark;
    } cases[] = {
        { u"UX", false, view(101, 50, 200, 100), 0x1000 },
        { u"UX", true, view(110, 50, 200, 100), 0x1000 },
        { u"DY", true, view(100, 40, 200, 100), 0x1000 },
        { u"ULX", false, view(100, 50, 201, 100), 0x2000 },
        { u"DLY", true, view(100, 50, 200, 90), 0x2000 },
        { u"XX", false, view(100, 50, 200, 100), 0 },
    };
    // A tag is a direction, U or D, plus a field. A step is 1, or 10 with ctrl, and the return
    // marks position or size. An unknown tag changes nothing and returns 0.
    for (const auto &c : cases) {
        MvWindow v = view(100, 50, 200, 100);
        EXPECT_EQ(ArrowStep(v, QString::fromUtf16(c.tag), c.ctrl), c.mark);
        EXPECT_EQ(v, c.after) << QString::fromUtf16(c.tag).toStdString();
    }
    MvWindow v = crop(5, 0, 90, 100);
    // The step moves CX from 5 to 15 and leaves CLX at 90. ClampCrop then cuts CLX to 85 so the
    // crop ends at 100.
    EXPECT_EQ(ArrowStep(v, u"UCX"_s, true), 0x8000);
    ClampCrop(v);
    EXPECT_EQ(v, crop(15, 0, 85, 100));
    // Steps of 10 to the right stop at W - LX.
    MvWindow w = view(1600, 0, 200, 100);
    // Unclamped, 15 steps would reach 1750; the clamp stops X at 1920 - 200 = 1720.
    for (int k = 0; k < 15; ++k) {
        ArrowStep(w, u"UX"_s, true);
        ClampAll(w, kFullHd);
    }
    EXPECT_EQ(w.X, 1720);
}

TEST(MvTyped, ValuesAreRoundedHalfToEvenAndCutBeforeTheClamps)
{
    const struct
    {
        const char16_t *tag;
        QString text;
        int value;
    } cases[] = {
        { u"X", u" 1306.5 "_s, 1306 },
        { u"X", u"1307.5"_s, 1308 },
        { u"LY", u"abc"_s, 0 },
        { u"CLX", u"2147483647"_s, 65535 },
        { u"Y", u"-99999999999"_s, -65535 },
    };
    // Text is trimmed, rounded half to even and cut to ±65535. Text that is not a number gives 0.
    for (const auto &c : cases) {
        MvWindow v;
        TypedValue(v, QString::fromUtf16(c.tag), c.text);
        const int got = QString::fromUtf16(c.tag) == u"X"_s ? v.X
            : QString::fromUtf16(c.tag) == u"LY"_s          ? v.LY
            : QString::fromUtf16(c.tag) == u"CLX"_s         ? v.CLX
                                                            : v.Y;
        EXPECT_EQ(got, c.value) << c.text.toStdString();
    }
    // Values near the integer limits: the sums of the clamps stay in range.
    MvWindow v = view(0, 0, 100, 100);
    // Both values are cut to 65535 first, so X + LX inside ClampView stays within int. LX then
    // becomes 1920 and X 0.
    TypedValue(v, u"X"_s, u"2147483647"_s);
    TypedValue(v, u"LX"_s, u"2147483647"_s);
    ClampView(v, kFullHd);
    EXPECT_EQ(v, view(0, 0, 1920, 100));
    TypedValue(v, u"LX"_s, u"5000"_s);
    // A typed X returns the same position mark as an arrow step.
    EXPECT_EQ(TypedValue(v, u"X"_s, u"7"_s), 0x1000);
    ClampView(v, kFullHd);
    EXPECT_EQ(v, view(0, 0, 1920, 100));
}

TEST(MvWindowText, LoadStoreAndTheFixesOfARead)
{
    Group g;
    g.s.MvViewWin[5] = u"100,50,4000,200"_s;
    g.s.MvCropWin[5] = u"10,0"_s;
    g.s.MvShowWin[5] = u"ON"_s;
    g.s.MvLayerWin[5] = u"3"_s;
    MvWindow v;
    // A four-field view with a non-zero size loads, and only the loaded copy is clamped: the state
    // text keeps 4000. The two-field crop gives CX 10 and CLX 0.
    ASSERT_TRUE(LoadWindow(g.s, 5, 1, kFullHd, v));
    EXPECT_EQ(v.X, 0);
    EXPECT_EQ(v.LX, 1920);
    EXPECT_EQ(v.CX, 10);
    EXPECT_EQ(v.CLX, 0);
    EXPECT_TRUE(v.Show);
    EXPECT_EQ(v.Layer, 3);
    g.s.MvViewWin[6] = u"1,2,3"_s;
    g.s.MvViewWin[7] = u"1,2,0,4"_s;
    EXPECT_FALSE(LoadWindow(g.s, 5, 2, kFullHd, v));
    EXPECT_FALSE(LoadWindow(g.s, 5, 3, kFullHd, v));

    // Invalid or empty views become 0,0,960,540, while window 1's valid view text stays as read.
    // Its two-field crop becomes the full crop. The layers are normalised around the 3 that was
    // read.
    FixAfterRead(g.s, 5, kFullHd);
    EXPECT_EQ(g.s.MvViewWin.mid(5, 4),
        (QStringList { u"100,50,4000,200"_s, u"0,0,960,540"_s, u"0,0,960,540"_s, u"0,0,960,540"_s }));
    EXPECT_EQ(g.s.MvCropWin[5], u"0,0,100,100"_s);
    EXPECT_EQ(g.layers(), (QStringList { u"3"_s, u"1"_s, u"2"_s, u"4"_s }));

    // A window made by view() carries a zero crop, which is stored as 0,0,0,0.
    StoreWindow(g.s, 5, 2, view(10, 20, 30, 40));
    EXPECT_EQ(g.s.MvViewWin[6], u"10,20,30,40"_s);
    EXPECT_EQ(g.s.MvCropWin[6], u"0,0,0,0"_s);
}

TEST(MvGroup, CountWallsAudioCodeAndRestore)
{
    DeviceState s;
    s.ResizeDeviceState(9, 9, 0);
    // 9 outputs count as 12 slots, which gives 3 groups. 32 outputs give 8.
    EXPECT_EQ(MvCount(s), 3);
    s.ResizeDeviceState(32, 32, 0);
    EXPECT_EQ(MvCount(s), 8); // more than four multiviewers on a large device
    s.WallPlace[7] = u"1,1,2"_s;
    // Output 7 is one of outputs 5-8, so group 5 has a wall and group 1 does not.
    EXPECT_TRUE(GroupHasWall(s, 5));
    EXPECT_FALSE(GroupHasWall(s, 1));
    // Only the code before "|" is kept.
    EXPECT_EQ(AudioCode(u"WIN1|W1"_s), u"WIN1"_s);
    EXPECT_EQ(AudioCode(u"MUTE"_s), u"MUTE"_s);

    const GroupFields before = TakeGroup(s, 5);
    s.MvViewWin[6] = u"1,1,1,1"_s;
    s.MvShowWin[8] = u"ON"_s;
    s.MvViewWin[2] = u"outside"_s;
    // Only group 5's four slots are written back, so slot 2 keeps its edit.
    RestoreGroup(s, 5, before);
    EXPECT_EQ(TakeGroup(s, 5), before);
    EXPECT_EQ(s.MvViewWin[2], u"outside"_s);
}

} // namespace
} // namespace qk
