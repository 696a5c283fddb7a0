#include "base/Units.h"

#include <gtest/gtest.h>

#include <QRect>

using namespace qk;

namespace {

struct TwipCase
{
    int twips;
    int nearest;
    int ceiling;
};

} // namespace

TEST(Units, TwipsToPixelsRoundsToNearestAndCeilingRoundsUp)
{
    const TwipCase cases[] = {
        { 0, 0, 0 },
        { 1, 0, 1 },
        { 7, 0, 1 },
        { 8, 1, 1 },
        { 14, 1, 1 },
        { 15, 1, 1 },
        { 16, 1, 2 },
        { 22, 1, 2 },
        { 23, 2, 2 },
        { 1440, 96, 96 },
        { -1, 0, 0 },
        { -7, 0, 0 },
        { -8, -1, 0 },
        { -15, -1, -1 },
        { -16, -1, -1 },
        { -22, -1, -1 },
        { -23, -2, -1 },
        { -30, -2, -2 },
    };
    for (const TwipCase &c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(TwipsToPixels(c.twips), c.nearest);
        EXPECT_EQ(twipsToPixelsCeil(c.twips), c.ceiling);
    }
}

TEST(Units, NearestPixelIsTheFloorOfHalfAPixelMore)
{
    // The same rounding written the other way, over a stretch on both sides of zero.
    for (int twips = -3000; twips <= 3000; ++twips) {
        const int shifted = twips + kTwipsPerPixel / 2;
        const int floor = shifted / kTwipsPerPixel - (shifted % kTwipsPerPixel < 0 ? 1 : 0);
        ASSERT_EQ(TwipsToPixels(twips), floor) << twips;
    }
}

TEST(Units, PixelCentreTwipsComesBackToItsPixel)
{
    for (const int pixels : { -40, -1, 0, 1, 37, 1919 }) {
        SCOPED_TRACE(pixels);
        EXPECT_EQ(PixelsToTwips(pixels), pixels * 15);
        EXPECT_EQ(pixelCentreTwips(pixels), pixels * 15 + 7);
        EXPECT_EQ(TwipsToPixels(pixelCentreTwips(pixels)), pixels);
        EXPECT_EQ(twipsToPixelsCeil(PixelsToTwips(pixels)), pixels);
    }
}

TEST(Units, RectanglesConvertEdgeByEdgeAndStayFlush)
{
    // Neighbouring columns 706 twips apart must neither overlap nor leave a gap.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const QRect a = twipsRectToPixels(QRect(2565 + i * 706, 0, 706, 706));
        const QRect b = twipsRectToPixels(QRect(2565 + (i + 1) * 706, 0, 706, 706));
        EXPECT_EQ(a.x() + a.width(), b.x());
    }
    // 8..22 twips: each edge rounds up to pixel 1, so the width is 0 where the width
    // rounded alone (14 twips) would be one pixel.
    EXPECT_EQ(twipsRectToPixels(QRect(8, -8, 14, 14)), QRect(1, -1, 0, 1));
    EXPECT_EQ(TwipsRect(8, -8, 14, 14), QRect(1, -1, 1, 1));
    EXPECT_EQ(TwipsSize(1440, 7), QSize(96, 0));
}
