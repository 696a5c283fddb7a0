/*
 * Checks WallFile's text round trip. toText writes each wall as VideoWall key=value lines, and the
 * list's index 0 writes nothing before the first wall. fromText returns a list of the same shape,
 * keeps free slots free, and tolerates case differences, stray lines and out-of-range numbers.
 */
#include "support/QtPrinters.h"

#include "videowall/WallEditModel.h"
#include "videowall/WallFile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

TEST(WallFile, WritesTheDeviceFileKeysAndReadsThemBack)
{
    VideoWall w;
    w.id = 2;
    w.name = u"Зал"_s;
    w.cols = w.fcs = 2;
    w.rows = w.frs = 1;
    w.outputs = u"3,4"_s;
    w.bezel_left = 1;
    w.bezel_right = 2;
    w.bezel_top = 3;
    w.bezel_bottom = 4;
    const QList<VideoWall> walls { VideoWall {}, w, WallEditModel::freeSlot() };
    const QString text = WallFile::toText(walls);
    EXPECT_TRUE(text.startsWith(u"VideoWall=2\nVideoWall_name=Зал\nVideoWall_cols=2\nVideoWall_rows=1\n"
                                "VideoWall_outputs=3,4\n"_s));
    const QList<VideoWall> back = WallFile::fromText(text);
    ASSERT_EQ(back.size(), 3);
    // The bezels come back too, even though the prefix check above does not cover them.
    EXPECT_EQ(back.at(1), w);
    // A free slot comes back free, not as a wall with id 0.
    EXPECT_EQ(back.at(2).id, -1);
}

TEST(WallFile, ReadsAnyCaseSkipsStrayLinesAndClampsNumbers)
{
    // Keys match in any case and CRLF endings are accepted. Lines before the first VideoWall=,
    // comment lines and lines without a key are skipped. 300 is clamped to 255 and -2 to 0, and
    // spaces around values are trimmed. The final VideoWall=-1 adds a free slot at index 2.
    const QList<VideoWall> walls = WallFile::fromText(u"; prepared offline\r\n"
                                                      "videowall_cols=9\r\n" // before any wall: skipped
                                                      "VIDEOWALL=1\r\n"
                                                      "videowall_COLS=300\r\n"
                                                      "VideoWall_rows=-2\r\n"
                                                      "VideoWall_outputs= 1,2 \r\n"
                                                      "garbage\r\n"
                                                      "VideoWall=-1\r\n"_s);
    ASSERT_EQ(walls.size(), 3);
    EXPECT_EQ(walls.at(1).id, 1);
    EXPECT_EQ(walls.at(1).cols, 255);
    EXPECT_EQ(walls.at(1).rows, 0);
    EXPECT_EQ(walls.at(1).outputs, u"1,2"_s);
    EXPECT_EQ(walls.at(2).id, -1);
}

} // namespace
} // namespace qk
