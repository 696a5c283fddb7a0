/*
 * Checks WallPoolLayout's geometry and picture lookup: the scale and cell rectangles it derives
 * for a column and row count, hit-testing of cells and badges against those rectangles, and the
 * mapping from a rotation option entry to a Picture.
 */
#include "videowall/WallPoolLayout.h"
#include "config/OptionList.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using Picture = WallPoolLayout::Picture;

TEST(WallPoolLayout, CellsScaleToThePoolAndCentre)
{
    // Four columns: k = (7335 - 150) / 7840; the offset (7335 - 4 x 1960 k) / 2 centres the row.
    const WallPoolLayout wide(4, 1);
    // 7185 / 7840 is about 0.91645.
    EXPECT_NEAR(wide.scale(), 0.9165, 0.0001);
    EXPECT_EQ(wide.cellRect(1).size(), QSize(1760, 990));
    EXPECT_EQ(wide.cellRect(1).topLeft(), QPoint(75 + 75, 75));
    // Each column steps 1960 k, about 1796.2, so cell 4 starts at 150 + 3 x 1796.2, which rounds
    // to 5539.
    EXPECT_EQ(wide.cellRect(4).left(), 5539);
    // One column of two: k would be 3.1 and is 2.
    const WallPoolLayout tall(1, 2);
    EXPECT_EQ(tall.scale(), 2.0);
    // Cell 2 sits one row stride below cell 1; 2240 is 1120 at scale 2.
    EXPECT_EQ(tall.cellRect(2), QRect(1783, 75 + 2240, 3840, 2160));
    // Cells are numbered from 1 up to cols x rows; any number outside that range gives an empty
    // rectangle.
    EXPECT_EQ(tall.cellRect(3), QRect());
    EXPECT_EQ(tall.cellRect(0), QRect());
}

TEST(WallPoolLayout, HitTestFindsTheCellAndItsBadge)
{
    const WallPoolLayout grid(2, 2);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(grid.cellAt(grid.cellRect(k).center()), k);
        EXPECT_EQ(grid.cellAt(grid.badgeRect(k).center()), k);
    }
    // A point in the outer margin lies in no cell and yields 0.
    EXPECT_EQ(grid.cellAt(QPoint(10, 10)), 0);
}

TEST(WallPoolLayout, PictureFollowsTheRotationEntry)
{
    OptionList rotation = MakeOptionList(u"0"_s);
    for (const QString &line : { u"0,None"_s, u"90,90"_s, u"1,180"_s, u"2,Hor"_s, u"3,Vert"_s, u"270,270"_s })
        ParseOptionLine(rotation, line);
    EXPECT_EQ(WallPoolLayout::pictureOf(rotation, u"0"_s), Picture::Plain);
    EXPECT_EQ(WallPoolLayout::pictureOf(rotation, u"90"_s), Picture::Rotate90);
    EXPECT_EQ(WallPoolLayout::pictureOf(rotation, u"1"_s), Picture::Rotate180);
    EXPECT_EQ(WallPoolLayout::pictureOf(rotation, u"2"_s), Picture::MirrorHorizontal);
    EXPECT_EQ(WallPoolLayout::pictureOf(rotation, u"3"_s), Picture::MirrorVertical);
    EXPECT_EQ(WallPoolLayout::pictureOf(rotation, u"270"_s), Picture::Rotate270);
    // An empty key, or one with no entry, falls back to Plain.
    EXPECT_EQ(WallPoolLayout::pictureOf(rotation, QString()), Picture::Plain);
    EXPECT_EQ(WallPoolLayout::pictureOf(rotation, u"77"_s), Picture::Plain);
}

} // namespace
} // namespace qk
