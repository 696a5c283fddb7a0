/*
 * Checks CrosspointBuilder, which turns a DeviceState and a context of names and permissions into
 * a CrosspointLayout. The layout holds the columns, rows, cell pictures, tooltips, geometry in
 * twips and hit testing. The fixture resizes the device and the context together, refreshes the
 * cells and then builds. Several tests trace exact coordinates: the gap G is 45, so 3G is 135.
 * Header height is 525 and the caption column is 2430 wide, which puts the first header at x 2565
 * and the first row at y 795. Row pitch is the cell height plus 90.
 */
#include <gtest/gtest.h>

#include "crosspoint/CrosspointBuilder.h"
#include "crosspoint/SimpleCrosspointContext.h"
#include "i18n/Messages.h"
#include "link/DeviceState.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using namespace crosspoint;

class CrosspointBuilderTest : public testing::Test
{
protected:
    // The device state and the context must agree on the output count, so both are set here.
    void resize(int inputs, int outputs, int audio = 0)
    {
        state.ResizeDeviceState(inputs, outputs, audio);
        context.outputCount = outputs;
    }
    CrosspointLayout build(int width = 20000, int height = 20000)
    {
        // Cells must be refreshed before building; the test at 287 shows an unrefreshed state
        // yields an empty layout.
        state.RefreshCells(context.admin, context.admin);
        CrosspointBuilder builder(state, context, messages);
        return builder.build(width, height);
    }
    QStringList rowCaptions(const CrosspointLayout &l)
    {
        QStringList out;
        for (const CrosspointRow &r : l.rows)
            out << r.caption;
        return out;
    }
    // A 16-output device with multiviewer 4 on and one wall of outputs 1, 2, 5, 6.
    void mv4Device(bool wallDefined, bool mvInputOn)
    {
        // Sixteen outputs is the minimum for the fourth-multiviewer column.
        resize(8, 16);
        state.Walls = QList<VideoWall>(5);
        // Multiviewer groups are keyed by their first output: 13 enables multiviewer 4 over
        // outputs 13 to 16, just as 5 enables multiviewer 2 over outputs 5 to 8.
        state.SetMvGroupValue(state.MvEnable, 13, u"ON"_s);
        if (wallDefined) {
            state.Walls[1].id = 1;
            state.Walls[1].rows = 2;
            state.Walls[1].cols = 2;
            state.Walls[1].outputs = u"1,2,5,6"_s;
            for (int o : { 1, 2, 5, 6 })
                state.WallPlace[o] = u"1,1,1"_s;
        }
        state.MvInputOn = mvInputOn ? 1 : 0;
    }

    Messages messages;
    SimpleCrosspointContext context { messages };
    DeviceState state;
};

// With 7 inputs and a width of 10007, the cell width comes to (10007 - 2610) / 7 = 1056.7. That
// rounds to 1056, and the square cell then shrinks to the 700 height.
TEST_F(CrosspointBuilderTest, PlacesHeadersRowsAndCellsOnTheGrid)
{
    resize(7, 4);
    state.InState[2] = 1;
    state.OutState[3] = 1;
    state.Route[3] = 2;
    context.outputNames = QStringList { QString(), QString(), u"Проектор"_s };
    // 4 rows of H = 700: Hf = 705 + 4 * 790.
    const CrosspointLayout l = build(10007, 705 + 4 * 790);

    ASSERT_EQ(l.columns.size(), 7);
    ASSERT_EQ(l.rows.size(), 4);
    EXPECT_EQ(l.cell, (CellSize { 700, 700 }));
    // Headers touch: (i - 1) * W + 2L + 3G, top 3G.
    EXPECT_EQ(l.headerRect(0), QRect(2565, 135, 700, 525));
    EXPECT_EQ(l.headerRect(6), QRect(2565 + 6 * 700, 135, 700, 525));
    // Rows start at 3G + Hx + G + 2G and are H + 2G apart.
    EXPECT_EQ(l.rows[0].top, 795);
    EXPECT_EQ(l.rows[3].top, 795 + 3 * 790);
    // A cell is 10 twips wider than its column, which is also why usedRight adds 10 after the last
    // column.
    EXPECT_EQ(l.cellRect(1, 2), QRect(2565 + 700, 795 + 2 * 790, 710, 700));
    // The connection bar sits 90 twips left of the first column and is 60 wide. The signal bar
    // sits just below the headers at 135 + 525 + 45 = 705.
    EXPECT_EQ(l.connectionBarRect(2), QRect(2475, 795 + 2 * 790, 60, 700));
    EXPECT_EQ(l.signalBarRect(1), QRect(3265, 705, 700, 60));
    EXPECT_EQ(l.usedRight, 2565 + 7 * 700 + 10);
    EXPECT_EQ(l.usedBottom, 795 + 3 * 790 + 700);
    EXPECT_TRUE(l.rereadShown);
    EXPECT_FALSE(l.mv4BoxShown);

    EXPECT_FALSE(l.columns[0].signal);
    EXPECT_TRUE(l.columns[1].signal);
    EXPECT_TRUE(l.rows[2].connected);
    EXPECT_FALSE(l.rows[1].connected);

    EXPECT_EQ(l.columns[2].caption, u"Вх. 3"_s);
    EXPECT_EQ(l.columns[2].tooltip, u"Вход 3 (щёлкните, чтобы назначить на все выходы)"_s);
    EXPECT_EQ(rowCaptions(l), (QStringList { u"Вых. 1"_s, u"Проектор"_s, u"Вых. 3"_s, u"Вых. 4"_s }));
    EXPECT_EQ(l.rows[1].tooltip, u"Выход 2 (Проектор)"_s);
    EXPECT_EQ(l.rows[0].tooltip, u"Выход 1"_s);
    EXPECT_EQ(l.cellTooltip(1, 6 - 6), u"Вх. 2 --> Вых. 1"_s);

    // Output 3 is routed to input 2, and both are active, so the cell is On. Unrouted cells take
    // Empty in the odd column of input 1 and Gray in the even column of input 2.
    EXPECT_EQ(l.picture(1, 2), CellPicture::On);
    EXPECT_EQ(l.picture(0, 2), CellPicture::Empty);
    EXPECT_EQ(l.picture(1, 0), CellPicture::Gray);
    // The caption is centred vertically: one 195-twip line in a 700-twip row.
    EXPECT_EQ(l.rows[0].captionRect, QRect(0, 795 + (700 - 195) / 2, 2430, 195));
}

// The fixture's build is bypassed here, so RefreshCells never runs.
TEST_F(CrosspointBuilderTest, BeforeTheFirstReadNothingIsPlaced)
{
    resize(8, 8);
    CrosspointBuilder builder(state, context, messages);
    const CrosspointLayout l = builder.build(20000, 20000);
    EXPECT_TRUE(l.isEmpty());
    EXPECT_FALSE(l.rereadShown);
    EXPECT_EQ(l.usedRight, 0);
}

TEST_F(CrosspointBuilderTest, UserInputNameInHeaderAndTooltips)
{
    resize(4, 2);
    context.inputNames = QStringList { QString(), QString(), QString(), u"Камера"_s };
    const CrosspointLayout l = build();
    EXPECT_EQ(l.columns[2].caption, u"Камера"_s);
    EXPECT_EQ(l.columns[2].tooltip, u"Вход 3 (Камера) (щёлкните, чтобы назначить на все выходы)"_s);
    EXPECT_EQ(l.cellTooltip(2, 1), u"Камера --> Вых. 2"_s);
}

// Outputs 1, 2, 5 and 6 collapse into the single first row. Output 1 is routed to input 3 and both
// are active, so column 2 of that row is OnWall.
TEST_F(CrosspointBuilderTest, WallRowStandsForTheWholeWall)
{
    mv4Device(true, false);
    state.Route[1] = 3;
    state.InState[3] = 1;
    state.OutState[1] = 1;
    CrosspointLayout l = build();
    // Wall on 1, then 3, 4, 7, 8, 9..12, then the four windows of multiviewer 4.
    ASSERT_EQ(l.rows.size(), 1 + 2 + 2 + 4 + 4);
    const CrosspointRow &wall = l.rows[0];
    EXPECT_EQ(wall.kind, DisplayCell::kWall);
    EXPECT_EQ(wall.caption, u"Видеостена 2x2, выходы 1,2,5,6"_s);
    EXPECT_EQ(wall.tooltip, wall.caption);
    EXPECT_EQ(wall.marker, RowMarker::Wall);
    EXPECT_EQ(wall.markerIndex, 0);
    EXPECT_EQ(wall.markerTag, 0);
    // The caption narrows to 1215 + 360 = 1575 to make room for the marker. The marker starts at
    // 1620 and is 480 wide, centred vertically in the row.
    EXPECT_EQ(wall.captionRect.width(), 1215 + 8 * 45);
    EXPECT_EQ(wall.markerRect, QRect(1215 + 9 * 45, wall.top + (l.cell.height - 285) / 2, 480, 285));
    EXPECT_FALSE(wall.showBox);
    EXPECT_EQ(l.picture(2, 0), CellPicture::OnWall);

    // A wall name replaces the caption, while the tooltip keeps the generated description.
    state.Walls[1].name = u"Сцена"_s;
    l = build();
    EXPECT_EQ(l.rows[0].caption, u"Сцена"_s);
    EXPECT_EQ(l.rows[0].tooltip, u"Видеостена 2x2, выходы 1,2,5,6"_s);
}

TEST_F(CrosspointBuilderTest, WallUnknownToTheProgramGetsItsNumberAndNoMarker)
{
    resize(4, 4);
    // No record in Walls has id 7, so the row shows the bare wall number.
    state.WallPlace[2] = u"7,1,1"_s;
    const CrosspointLayout l = build();
    EXPECT_EQ(l.rows[1].caption, u"Видеостена 7"_s);
    EXPECT_EQ(l.rows[1].marker, RowMarker::None);
}

TEST_F(CrosspointBuilderTest, MultiviewerRowsCarryMarkerAndShowBox)
{
    resize(4, 8);
    // Multiviewer 2 takes outputs 5 to 8. Its name comes from entry 2 of mvNames, and only output
    // 6 has its show-window flag on.
    state.SetMvGroupValue(state.MvEnable, 5, u"ON"_s);
    state.MvShowWin[6] = u"ON"_s;
    context.mvNames = QStringList { QString(), QString(), u"Студия"_s };
    CrosspointLayout l = build();
    ASSERT_EQ(l.rows.size(), 8);
    const CrosspointRow &row = l.rows[5]; // output 6: multiviewer 2, window 2
    EXPECT_EQ(row.output, 6);
    EXPECT_EQ(row.caption, u"Студия\nокно 2"_s);
    EXPECT_EQ(row.marker, RowMarker::Multiviewer);
    // The marker index is the zero-based multiviewer number, 1 for multiviewer 2, while the tag is
    // the output number.
    EXPECT_EQ(row.markerIndex, 1);
    EXPECT_EQ(row.markerTag, 6);
    EXPECT_EQ(row.markerTooltip, u"Студия (дв. щелчок для изменения окон)"_s);
    EXPECT_TRUE(row.showBox);
    EXPECT_TRUE(row.showBoxChecked);
    EXPECT_FALSE(l.rows[4].showBoxChecked);
    // The box follows the marker: 1620 + 480 + 62 = 2162.
    EXPECT_EQ(row.showBoxRect.x(), 1215 + 9 * 45 + 480 + 62);
    // The two-line caption, name then window, doubles the 195-twip line height.
    EXPECT_EQ(row.captionRect.height(), 2 * 195);
    EXPECT_EQ(l.cellTooltip(0, 5), u"Вх. 1 --> Студия окно 2"_s);
    EXPECT_EQ(l.rows[4].caption, u"Студия\nокно 1"_s);
    EXPECT_EQ(l.rows[0].caption, u"Вых. 1"_s);

    // An end user who may not edit layouts is not invited to double-click.
    context.admin = false;
    // Both flags are cleared, and then the marker tooltip drops its double-click hint.
    context.alterLayouts = false;
    l = build();
    EXPECT_EQ(l.rows[5].markerTooltip, u"Студия"_s);
}

TEST_F(CrosspointBuilderTest, Mv4ColumnOnlyWithSixteenOutputsAWallAndMultiviewerFour)
{
    struct Case
    {
        const char *what;
        int outputs;
        bool wall, mvInputOn, boxShown, column4IsMv4;
    };
    const Case cases[] = {
        { "fed", 16, true, true, true, true },
        { "box but not fed", 16, true, false, true, false },
        { "no wall", 16, false, true, false, false },
    };
    // All three cases have a wall and multiviewer 4. The box needs the wall, and only the input
    // feed makes the box checked and turns column 4 into the multiviewer-4 column.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mv4Device(c.wall, c.mvInputOn);
        const CrosspointLayout l = build();
        EXPECT_EQ(l.mv4BoxShown, c.boxShown);
        EXPECT_EQ(l.mv4BoxChecked, c.boxShown && c.mvInputOn);
        EXPECT_EQ(l.columns[3].mv4, c.column4IsMv4);
        if (c.boxShown) {
            // The box sits one gap right of column 4's header, at header height.
            EXPECT_EQ(l.mv4BoxRect, QRect(l.columns[3].left + l.cell.width + 45, 135, 2115, 525));
        }
    }
    // Fewer than 16 outputs: never.
    resize(8, 12);
    state.SetMvGroupValue(state.MvEnable, 9, u"ON"_s);
    state.Walls[1].id = 1;
    state.MvInputOn = 1;
    EXPECT_FALSE(build().mv4BoxShown);
}

TEST_F(CrosspointBuilderTest, Mv4ColumnColoursPlainAndWallRowsOnly)
{
    mv4Device(true, true);
    // Output 3 is a plain row, and output 13 is a window of multiviewer 4 itself.
    state.Route[3] = 4; // plain row, routed to input 4, no signal, no display
    state.Route[13] = 4; // multiviewer window row
    const CrosspointLayout l = build();
    const CrosspointColumn &col = l.columns[3];
    EXPECT_EQ(col.caption, u"МВ 4"_s);
    EXPECT_EQ(col.tooltip, u"Картинка от мультивьюера 4 (для мультивьюера - вход 4)"_s);
    EXPECT_EQ(col.background, 0xFFC0C0u);

    for (int r = 0; r < l.rows.size(); ++r) {
        const CrosspointRow &row = l.rows[r];
        SCOPED_TRACE(row.output);
        // Every row except multiviewer windows is fed by the multiviewer-4 picture.
        const bool fed = row.kind != DisplayCell::kMultiviewer;
        EXPECT_EQ(row.mv4Fed, fed);
        if (row.output == 3) {
            // A routed fed row is On even without signal or display. Unrouted fed rows show
            // EmptyMv4, and window rows fall back to the plain Gray of an even column.
            EXPECT_EQ(l.picture(3, r), CellPicture::On) << "bright even without signal";
        } else if (row.output == 13)
            EXPECT_EQ(l.picture(3, r), CellPicture::OnNotActive) << "not fed: dull without input signal";
        else
            EXPECT_EQ(l.picture(3, r), fed ? CellPicture::EmptyMv4 : CellPicture::Gray);
        // Other columns are untouched.
        EXPECT_EQ(l.picture(2, r), CellPicture::Empty);
    }
    const int row3 = l.rowOfOutput(3);
    EXPECT_EQ(l.cellTooltip(3, row3), u"Картинка от мультивьюера 4 --> Вых. 3"_s);
    // For its own window rows, column 4 still reads as plain input 4.
    EXPECT_EQ(l.cellTooltip(3, l.rowOfOutput(14)), u"Вх. 4 --> Мультивьюер 4 окно 2"_s);
}

TEST_F(CrosspointBuilderTest, AudioRowsForAdministratorsOrWhenAllowed)
{
    // Two audio outputs add rows 5 and 6, and state index 6 is the second audio output, here
    // routed to input 2.
    resize(4, 4, 2);
    state.Route[6] = 2;
    CrosspointLayout l = build();
    ASSERT_EQ(l.rows.size(), 6);
    EXPECT_EQ(l.rows[4].caption, u"Аудиовыход"_s);
    EXPECT_EQ(l.rows[4].tooltip, u"Аудиовыход"_s);
    EXPECT_EQ(l.picture(1, 5), CellPicture::OnNotActiveAudio) << "input 2 has no signal";
    state.InState[2] = 1;
    l = build();
    EXPECT_EQ(l.picture(1, 5), CellPicture::OnAudio);

    // Dropping admin alone, with the other context defaults left as they are, removes both audio
    // rows.
    context.admin = false;
    l = build();
    EXPECT_EQ(l.rows.size(), 4);
}

TEST_F(CrosspointBuilderTest, ManyOutputsGrowDownward)
{
    // 64 rows force the 495 minimum height. The layout then runs to 795 + 63 × 585 + 495 = 38145,
    // far past the 3000-twip frame, instead of shrinking further.
    resize(4, 64);
    const CrosspointLayout l = build(8000, 3000);
    EXPECT_EQ(l.cell.height, 495);
    EXPECT_EQ(l.usedBottom, 795 + 63 * (495 + 90) + 495);
    EXPECT_GT(l.usedBottom, 3000);
}

TEST_F(CrosspointBuilderTest, HitTestFindsTheTopmostPart)
{
    resize(4, 8);
    state.SetMvGroupValue(state.MvEnable, 5, u"ON"_s);
    // This size gives 700-twip cells for 4 inputs and 8 rows.
    const CrosspointLayout l = build(2565 + 4 * 700 + 45, 705 + 8 * 790);
    ASSERT_EQ(l.cell.width, 700);
    const CrosspointRow &mvRow = l.rows[4];
    struct Case
    {
        const char *what;
        int x, y;
        CrosspointHit expected;
    };
    // Headers span y 135 to 659. A cell's 10-twip overhang reaches into the next column, but the
    // later column wins where they overlap. Row 0 ends at 1495 while row 1 starts at 1585, so the
    // gap and the connection bar return no hit.
    const Case cases[] = {
        { "header 1", 2565, 135, { CrosspointHit::Header, 0, -1 } },
        { "header 4 last twip", 2565 + 4 * 700 - 1, 659, { CrosspointHit::Header, 3, -1 } },
        { "right of the last header", 2565 + 4 * 700, 300, {} },
        { "above the headers", 3000, 100, {} },
        { "cell 2 of row 1", 2565 + 700 + 5, 795, { CrosspointHit::Cell, 1, 0 } },
        { "overlap goes to the later column", 2565 + 700 + 3, 900, { CrosspointHit::Cell, 1, 0 } },
        { "last cell overhang", 2565 + 4 * 700 + 5, 900, { CrosspointHit::Cell, 3, 0 } },
        { "gap between rows", 3000, 795 + 700 + 10, {} },
        { "connection bar area", 2500, 900, {} },
        { "caption of a plain row", 1000, l.rows[1].captionRect.center().y(),
            { CrosspointHit::Caption, -1, 1 } },
        { "row background above caption", 1000, l.rows[1].top + 1, { CrosspointHit::Background, -1, 1 } },
        { "marker", mvRow.markerRect.center().x(), mvRow.markerRect.center().y(),
            { CrosspointHit::Marker, -1, 4 } },
        { "show box", mvRow.showBoxRect.center().x(), mvRow.showBoxRect.center().y(),
            { CrosspointHit::ShowBox, -1, 4 } },
        { "below the last row", 3000, l.usedBottom + 5, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(l.hitTest(c.x, c.y), c.expected) << c.what;
}

TEST_F(CrosspointBuilderTest, VisibleRangesCoverOnlyWhatTouchesTheArea)
{
    resize(128, 128);
    // A zero frame gives the minimum 495 × 495 cells and a row pitch of 585.
    const CrosspointLayout l = build(0, 0); // minimum cells: 495 x 495
    const int W = l.cell.width;
    auto [c0, c1] = l.columnsIn(2565 + 10 * W + 20, 2565 + 20 * W);
    EXPECT_EQ(c0, 10);
    EXPECT_EQ(c1, 19);
    // x = 10W + 5 falls inside column 9's 10-twip overhang, so column 9 is included.
    auto [c2, c3] = l.columnsIn(2565 + 10 * W + 5, 2565 + 10 * W + 6);
    EXPECT_EQ(c2, 9) << "the overhang of column 9";
    EXPECT_EQ(c3, 10);
    // The start lands 500 twips into row 5, past its 495 height, so the range begins at row 6. The
    // end lies 1 twip into row 7.
    auto [r0, r1] = l.rowsIn(795 + 5 * 585 + 500, 795 + 7 * 585 + 1);
    EXPECT_EQ(r0, 6);
    EXPECT_EQ(r1, 7);
    auto [r2, r3] = l.rowsIn(0, 100);
    // An area above the first row gives an empty range, first greater than last.
    EXPECT_GT(r2, r3);
}

} // namespace
} // namespace qk
