/*
 * Checks CrosspointPainter by rendering into QImages and reading back exact pixel colours. The
 * first three tests call the static renderCell for single CellPicture values at fixed sizes. The
 * PaintedMatrix fixture builds a small DeviceState, lays it out with CrosspointBuilder and paints
 * the whole matrix through paint(), with an exposed rectangle and optional decorations. Its images
 * start filled with magenta, so any pixel the painter did not touch can be told apart from the
 * painted colours.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "base/Units.h"
#include "crosspoint/CrosspointBuilder.h"
#include "crosspoint/SimpleCrosspointContext.h"
#include "crosspoint/ui/CrosspointPainter.h"
#include "i18n/Messages.h"
#include "link/DeviceState.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Scans every pixel and returns true on the first one whose red, green and blue each lie within
// tolerance of wanted; alpha is ignored. With tolerance 2 and wanted (214, 150, 140), a pixel
// (216, 149, 140) matches but (217, 150, 140) does not. A tolerance of 0 asks for an exact RGB
// match somewhere in the image.
bool hasColourNear(const QImage &image, const QColor &wanted, int tolerance = 12)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - wanted.red()) <= tolerance
                && std::abs(c.green() - wanted.green()) <= tolerance
                && std::abs(c.blue() - wanted.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

TEST(CrosspointPainter, FlatPicturesAreTheirColourEdgeToEdge)
{
    struct Case
    {
        CellPicture picture;
        QColor colour;
    };
    const Case cases[] = {
        { CellPicture::Empty, QColor(150, 150, 150) },
        { CellPicture::Gray, QColor(129, 129, 129) },
        { CellPicture::EmptyMv4, QColor(211, 180, 180) },
        { CellPicture::OnNotActive, QColor(110, 57, 55) },
        { CellPicture::OnNotActiveAudio, QColor(55, 110, 76) },
    };
    // A square cell and one twice as wide, so flat pictures must also fill stretched cells. For 66
    // x 33 the centre probe is (33, 16) and the last pixel is (65, 32).
    for (const QSize size : { QSize(33, 33), QSize(66, 33) }) {
        for (const Case &c : cases) {
            const QImage image = CrosspointPainter::renderCell(c.picture, size);
            SCOPED_TRACE(CellPictureName(c.picture).toStdString());
            EXPECT_EQ(image.size(), size);
            EXPECT_EQ(at(image, 0, 0), c.colour);
            EXPECT_EQ(at(image, size.width() / 2, size.height() / 2), c.colour);
            EXPECT_EQ(at(image, size.width() - 1, size.height() - 1), c.colour);
        }
    }
}

TEST(CrosspointPainter, RaisedPicturesHaveFaceAndBevel)
{
    struct Case
    {
        CellPicture picture;
        QColor face;
    };
    for (const Case &c : { Case { CellPicture::On, QColor(157, 26, 23) },
             Case { CellPicture::OnAudio, QColor(25, 155, 41) } }) {
        // The face is sampled at the centre of the 40 x 40 cell and the bevel one pixel inside
        // each corner, (1, 1) and (38, 38), compared by lightness only.
        const QImage image = CrosspointPainter::renderCell(c.picture, QSize(40, 40));
        SCOPED_TRACE(CellPictureName(c.picture).toStdString());
        EXPECT_EQ(at(image, 20, 20), c.face);
        EXPECT_GT(at(image, 1, 1).lightness(), c.face.lightness()) << "light upper-left edge";
        EXPECT_LT(at(image, 38, 38).lightness(), c.face.lightness()) << "dark lower-right edge";
    }
}

TEST(CrosspointPainter, MarkedPicturesShowTheirMark)
{
    const QColor face(157, 26, 23);
    const QImage wall = CrosspointPainter::renderCell(CellPicture::OnWall, QSize(40, 40));
    // The joint colour must appear within 2 per channel and the plain On face colour exactly, so
    // the wall picture keeps its face between the joints.
    EXPECT_TRUE(hasColourNear(wall, QColor(214, 150, 140), 2)) << "brick joints";
    EXPECT_TRUE(hasColourNear(wall, face, 0));

    const QImage mv = CrosspointPainter::renderCell(CellPicture::OnMultiviewer, QSize(40, 40));
    // The centre differs from the face while the pixel 14 to its left is still face, so the mark
    // sits in the middle and leaves the left part plain.
    EXPECT_NE(at(mv, 20, 20), face) << "a knob in the middle";
    EXPECT_EQ(at(mv, 6, 20), face);

    const QImage stop = CrosspointPainter::renderCell(CellPicture::Freeze, QSize(40, 40));
    // Freeze keeps the OnNotActive colour in its corner; the lettering is checked only as some
    // pixel within 20 of light red.
    EXPECT_EQ(at(stop, 1, 1), QColor(110, 57, 55));
    EXPECT_TRUE(hasColourNear(stop, QColor(255, 170, 170), 20)) << "the word STOP in light red";

    const QImage blank = CrosspointPainter::renderCell(CellPicture::Blank, QSize(40, 40));
    // Blank is black in the middle and OnNotActive colour at the left edge and in the bottom-right
    // corner.
    EXPECT_EQ(at(blank, 20, 20), QColor(Qt::black));
    EXPECT_EQ(at(blank, 0, 20), QColor(110, 57, 55));
    EXPECT_EQ(at(blank, 39, 39), QColor(110, 57, 55));

    const QImage tick = CrosspointPainter::renderCell(CellPicture::Clicked, QSize(40, 40));
    // Clicked keeps the Empty grey in its corner, with some near-black pixel for the tick.
    EXPECT_EQ(at(tick, 1, 1), QColor(150, 150, 150));
    EXPECT_TRUE(hasColourNear(tick, QColor(Qt::black), 5));
}

class PaintedMatrix : public testing::Test
{
protected:
    // Eight inputs and sixteen outputs, with the multiviewer group at output 13 enabled, the
    // multiviewer input on, a signal on input 2, and output 1 connected and routed from input 2.
    // RefreshCells computes the pictures before the builder lays them out in a 15 * 800 by 15 *
    // 900 area.
    PaintedMatrix()
    {
        state.ResizeDeviceState(8, 16, 0);
        context.outputCount = 16;
        state.SetMvGroupValue(state.MvEnable, 13, u"ON"_s);
        state.Walls[1].id = 1;
        state.MvInputOn = 1;
        state.InState[2] = 1;
        state.OutState[1] = 1;
        state.Route[1] = 2;
        state.RefreshCells(true, true);
        layout = CrosspointBuilder(state, context, messages).build(15 * 800, 15 * 900);
    }

    // The image covers exactly the layout's used width and height in pixels. The exposed rectangle
    // is also in pixels, and QRect(0, 0, 10000, 10000) exposes everything. Default decorations
    // draw no focus frame.
    QImage paint(const QRect &exposed, const CrosspointDecorations &d = {})
    {
        QImage image(
            TwipsToPixels(layout.usedRight), TwipsToPixels(layout.usedBottom), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter p(&image);
        painter.paint(p, layout, exposed, d);
        return image;
    }
    QPoint centre(const QRect &twips) { return twipsRectToPixels(twips).center(); }

    // Declaration order is construction order: context takes messages, so messages must come
    // first.
    Messages messages;
    SimpleCrosspointContext context { messages };
    DeviceState state;
    CrosspointLayout layout;
    CrosspointPainter painter;
};

TEST_F(PaintedMatrix, DrawsHeadersBarsRowsAndCellsInTheirColours)
{
    const QImage image = paint(QRect(0, 0, 10000, 10000));
    EXPECT_EQ(image.pixelColor(centre(layout.cellRect(1, 0))), QColor(157, 26, 23)) << "routed, active";
    EXPECT_EQ(image.pixelColor(centre(layout.cellRect(0, 0))), QColor(150, 150, 150));
    EXPECT_EQ(image.pixelColor(centre(layout.cellRect(3, 1))), QColor(211, 180, 180)) << "MV4 column";
    EXPECT_EQ(image.pixelColor(centre(layout.signalBarRect(1))), QColor(157, 26, 23)) << "signal at input 2";
    EXPECT_EQ(image.pixelColor(centre(layout.signalBarRect(0))), QColor(202, 206, 216))
        << "no signal at input 1";
    EXPECT_EQ(image.pixelColor(centre(layout.connectionBarRect(0))), QColor(157, 26, 23));
    EXPECT_EQ(image.pixelColor(centre(layout.connectionBarRect(1))), QColor(202, 206, 216));
    // Twelve pixels below the header's centre, the header shows light red.
    EXPECT_EQ(image.pixelColor(twipsRectToPixels(layout.headerRect(3)).center() + QPoint(0, 12)),
        QColor(255, 192, 192));
    EXPECT_EQ(image.pixelColor(twipsRectToPixels(layout.backgroundRect(2)).topLeft() + QPoint(2, 2)),
        QColor(218, 222, 232));
    // Between rows the window shows.
    const QRect cell = twipsRectToPixels(layout.cellRect(0, 0));
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom() + 3), QColor(202, 206, 216));
}

TEST_F(PaintedMatrix, PaintsOnlyTheExposedArea)
{
    // Only cell (5, 7) is exposed. It is painted, while the cell one width to its left and the
    // pixel at (5, 5) stay magenta.
    const QRect cell = twipsRectToPixels(layout.cellRect(5, 7));
    const QImage image = paint(cell);
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(129, 129, 129));
    EXPECT_EQ(image.pixelColor(cell.center() - QPoint(cell.width(), 0)), QColor(Qt::magenta));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::magenta));
}

TEST_F(PaintedMatrix, FocusFrameAroundTheFocusCell)
{
    CrosspointDecorations d;
    d.focusColumn = 2;
    d.focusRow = 3;
    const QImage image = paint(QRect(0, 0, 10000, 10000), d);
    const QRect cell = twipsRectToPixels(layout.cellRect(2, 3));
    // The focus frame turns the cell's top-left pixel black but leaves the centre its normal Empty
    // grey. The cell below it, (2, 4), has no frame.
    EXPECT_EQ(image.pixelColor(cell.topLeft()), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(150, 150, 150));
    const QRect other = twipsRectToPixels(layout.cellRect(2, 4));
    EXPECT_EQ(image.pixelColor(other.topLeft()), QColor(150, 150, 150));
}

} // namespace
} // namespace qk
